#pragma once
// An embellished fragment inside its Text's paragraph: owns the stack of
// boxes (the shaped characters, the strokes through them, then the accents
// and primes around those) and stands in the paragraph as one inline object.

#include "editor/view/AttributeStringInternalPlaceholder.h"
#include "editor/view/DecorationBoxes.h"
#include "editor/view/Fragment.h"

#include <memory>
#include <string>
#include <vector>

class EmbellishmentPlaceholder final : public AttributeStringInternalPlaceholder {
public:
  EmbellishmentPlaceholder(const TypesetScene& scene, std::u16string text, TextAttribute attribute,
                           std::vector<Embellishment> embellishments, bool renderMode);

  bool isInline() const override { return true; }
  void invalidate() override {}
  // Always from (0, 0): the stack's own extent.
  Frame frame() const override;
  double ascent() const override { return box ? box->ascent() : 0; }
  double descent() const override { return box ? box->descent() : 0; }
  Position position() const override { return {frame_.x, frame_.y}; }
  void setFrame(const Frame& frame) override { frame_ = frame; }
  bool viewState(TQStream& stream, double x, double y) const override;
  void draw(Graphics& graphics, float x, float y) const override;
  double italicCorrection() const override { return box ? box->italicCorrection() : 0; }

  // In stacking order: strokes through the characters first.
  const std::vector<Embellishment>& stackOrder() const { return embellishments; }
  const std::shared_ptr<TextBoxes::Box>& outermostBox() const { return box; }

private:
  Frame frame_;
  std::u16string text;
  TextAttribute attribute;
  std::vector<Embellishment> embellishments;
  std::shared_ptr<TextBoxes::Box> box;
};

// What a mark code draws; codes outside 2..37 draw nothing.
struct EmbellishmentShape {
  enum class Kind { None, Accent, Prime, BackwardsPrime, Slash, MidBar, DoubleBars, RisingBar, FallingBar };
  Kind kind = Kind::None;
  char32_t character = 0;
  bool below = false;
};
EmbellishmentShape embellishmentShape(uint8_t code);
// The marks drawn through the characters rather than around them.
bool isThroughCharacterMark(uint8_t code);
