#pragma once

#include <memory>
#include <string>

#include "gfx/para/ParagraphBuilder.h"
#include "gfx/para/ParagraphImpl.h"

namespace gfx::para::test {

// A text style in a family (through the font manager's aliases) at a size.
inline TextStyle style(const std::string& family, float size, uint32_t color = 0xff000000u) {
  TextStyle s;
  s.setFontFamilies({family});
  s.setFontSize(size);
  s.setColor(color);
  return s;
}

inline std::unique_ptr<ParagraphBuilder> builder(TextDirection direction = TextDirection::kLtr) {
  ParagraphStyle ps;
  ps.setTextDirection(direction);
  ps.setMaxLines(1);
  return ParagraphBuilder::make(ps, FontCollection::systemCollection());
}

// Builds and lays out one unbounded line.
inline std::unique_ptr<ParagraphImpl> layOut(ParagraphBuilder& b) {
  std::unique_ptr<Paragraph> p = b.Build();
  p->layout(9.2233720e18f);
  return std::unique_ptr<ParagraphImpl>(static_cast<ParagraphImpl*>(p.release()));
}

inline std::unique_ptr<ParagraphImpl> layOut(const std::u16string& text, const TextStyle& s,
                                             TextDirection direction = TextDirection::kLtr) {
  auto b = builder(direction);
  b->pushStyle(s);
  b->addText(text);
  return layOut(*b);
}

}  // namespace gfx::para::test
