#pragma once
// The core of an embellished character's stack: its characters in one
// attribute, shaped as a line of their own and measured by their ink.

#include "editor/view/DecorationBoxes.h"

#include "gfx/para/Paragraph.h"

#include <memory>
#include <string>

namespace TextBoxes {

class TextSpan final : public Box {
public:
  TextSpan(const TypesetScene& scene, std::u16string text, const TextAttribute& attribute, bool renderMode);
  ~TextSpan() override;

  Box* innermostBox() override { return this; }
  float ascent() const override { return float(ascent_); }
  float descent() const override { return float(descent_); }
  float width() const override { return float(width_); }
  double italicCorrection() const override { return italicCorrection_; }
  bool viewState(TQStream& stream, double x, double y) const override;
  void draw(Graphics& graphics) const override;
  double accentAttachmentX() const override { return width_ * 0.5; }

  const std::u16string& text() const { return text_; }
  double leftShift() const { return leftShift_; }
  double top() const { return top_; }

private:
  std::u16string text_;
  bool renderMode_ = false;
  std::unique_ptr<gfx::para::Paragraph> paragraph;
  bool leftShiftSet_ = false;
  double leftShift_ = 0;
  double top_ = 0;
  double ascent_ = 0;
  double descent_ = 0;
  double width_ = 0;
  double italicCorrection_ = 0;
};

}  // namespace TextBoxes
