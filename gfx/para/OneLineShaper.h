#pragma once

#include <memory>
#include <vector>

#include "gfx/Typeface.h"
#include "gfx/para/DartTypes.h"

namespace gfx::para {

class ParagraphImpl;
class TextStyle;

// Turns a paragraph's text into runs on one line: bidi levels (ICU), style
// blocks that differ in font, per-character font fallback and script
// changes split the text into pieces, which are shaped and put in visual
// order. Fills the paragraph's runs, clusters and unit-to-cluster map.
class OneLineShaper {
public:
  explicit OneLineShaper(ParagraphImpl& paragraph) : fParagraph(paragraph) {}
  void shape();

private:
  struct Piece {
    TextRange range;
    uint8_t level = 0;
    std::shared_ptr<Typeface> typeface;
    const TextStyle* style = nullptr;
    int script = 0;
    size_t placeholder = static_cast<size_t>(-1);
  };

  std::vector<uint8_t> bidiLevels() const;
  void splitBlock(TextRange range, const TextStyle& style, const std::vector<uint8_t>& levels);
  std::shared_ptr<Typeface> mainTypeface(const TextStyle& style);
  void shapePiece(const Piece& piece, float& penX);
  void placePlaceholder(const Piece& piece, float& penX);
  void mapUnitsToClusters();

  ParagraphImpl& fParagraph;
  std::vector<Piece> fPieces;
  int32_t fUnresolved = 0;
};

}  // namespace gfx::para
