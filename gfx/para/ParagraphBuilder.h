#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/para/FontCollection.h"
#include "gfx/para/Paragraph.h"
#include "gfx/para/ParagraphImpl.h"
#include "gfx/para/ParagraphStyle.h"
#include "gfx/para/TextStyle.h"

namespace gfx::para {

// Collects text, styles and placeholders into a paragraph. Text takes the
// style on top of the stack (the paragraph's text style when it is empty).
class ParagraphBuilder {
public:
  ParagraphBuilder(const ParagraphStyle& style, std::shared_ptr<FontCollection> fontCollection);
  static std::unique_ptr<ParagraphBuilder> make(const ParagraphStyle& style,
                                                std::shared_ptr<FontCollection> fontCollection);

  void pushStyle(const TextStyle& style);
  // Popping an empty stack does nothing.
  void pop();
  TextStyle peekStyle() const;

  void addText(const std::u16string& text);
  // UTF-8; malformed sequences become U+FFFD.
  void addText(std::string_view utf8);
  void addPlaceholder(const PlaceholderStyle& placeholderStyle);

  // The paragraph of everything added so far (not laid out yet); the builder
  // starts over afterwards.
  std::unique_ptr<Paragraph> Build();
  void Reset();

private:
  void appendBlock(size_t start, size_t end, const TextStyle& style);

  ParagraphStyle fParagraphStyle;
  std::shared_ptr<FontCollection> fFontCollection;
  std::u16string fUtf16;
  std::vector<TextStyle> fTextStyles;
  std::vector<Block> fStyledBlocks;
  std::vector<Placeholder> fPlaceholders;
};

}  // namespace gfx::para
