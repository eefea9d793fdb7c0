/*
 * Shapes a run of text as a one-line paragraph once, in the constructor, and keeps the ink
 * measures of that line. Drawing and view-state output both place the paragraph with these
 * measures, so the two agree. If shaping gives no line, every measure stays 0.
 */
#include "editor/view/TextSpan.h"

#include "editor/view/Graphics.h"
#include "editor/view/ItalicCorrection.h"
#include "editor/view/TQStream.h"
#include "editor/view/TextRunStyle.h"
#include "editor/view/TypesetScene.h"
#include "gfx/para/ParagraphImpl.h"

namespace TextBoxes {

TextSpan::TextSpan(const TypesetScene& scene, std::u16string text, const TextAttribute& attribute, bool renderMode)
    : text_(std::move(text)), renderMode_(renderMode) {
  const TypographySettings& typography = scene.typographySettings();
  auto builder = makeParagraphBuilder();
  builder->pushStyle(textStyleOf(attribute, typography));
  builder->addText(text_);
  // The leading :: is needed because the member of the same name hides the free function.
  if (attribute.font && fontIsItalic(*attribute.font))
    italicCorrection_ = ::italicCorrection(typography, text_, attribute);
  builder->pop();
  paragraph = builder->Build();
  paragraph->layout(unboundedWidth());
  const auto* impl = dynamic_cast<const gfx::para::ParagraphImpl*>(paragraph.get());
  if (impl && !impl->lines().empty()) {
    InkExtents ink;
    measureInk(*paragraph, ink);
    ascent_ = ink.ascent;
    descent_ = ink.descent;
    leftShiftSet_ = ink.leftShiftSet;
    leftShift_ = ink.leftShift;
    std::vector<gfx::para::LineMetrics> lines;
    paragraph->getLineMetrics(lines);
    // Distance from the line's top to the ink box's top: line ascent 12 and ink ascent 9 give 3,
    // so the paragraph is painted 3 higher.
    top_ = lines.empty() ? 0 : lines.front().fAscent - ascent_;
    width_ = impl->lines().front().widthWithSpaces() + leftShift_;
  }
}

TextSpan::~TextSpan() = default;

bool TextSpan::viewState(TQStream& stream, double x, double y) const {
  if (!paragraph)
    return false;
  paragraph->viewState(stream, float(x + leftShift_), float(y - top_), renderMode_);
  return true;
}

void TextSpan::draw(Graphics& graphics) const {
  if (paragraph && graphics.canvas())
    paragraph->paint(graphics.canvas(), float(leftShift_), float(-top_), renderMode_);
}

}  // namespace TextBoxes
