#pragma once
// Fences around one slot: the nine delimiter pairs (PartitionBox and its
// subclasses), the interval with two freely chosen sides, and the fences with
// one delimiter only. The delimiters are math-font glyphs stretched to the
// content's height and centred on the math axis.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

class Graphics;

namespace EquationConstruct {

// The code point of a fence glyph name ("parenleft", "uni27E8", ...); 0 for
// a name outside the sixteen (exact, case-sensitive match).
uint16_t fenceCodePoint(std::string_view glyphName);

// The glyph names of the one-sided fences' codes: 1 bracket, 2 ceiling,
// 3 floor, 4 bar, 5 double bar, 6 brace, 7 angle, 10214/10215 the white
// square bracket's left/right code; any other code is the parenthesis.
std::string leftFenceGlyphName(uint16_t fenceCode);
std::string rightFenceGlyphName(uint16_t fenceCode);

// The stretched delimiter `owner` draws for `codePoint`, for a content
// `target` tall, centred on the math axis, at point size p. Its width is the fence width (below).
// A code point the font cannot show (0 included) gives a run without glyphs
// and width 0, which draws nothing.
GlyphRun layoutFenceRun(const TypesetScene& scene, const View& owner, uint32_t codePoint, double target,
                        float p);

// The width a delimiter takes: the larger of its first glyph's advance and
// the right edge of that glyph's ink, at p; 0 for a run without glyphs.
double measureFenceWidth(const TypesetScene& scene, const GlyphRun& run, float p);

// Draws a delimiter run of `owner` with its left edge at x, on the owner's
// baseline, in the owner's colour.
void drawFenceRun(Graphics& graphics, const TypesetScene& scene, const View& owner, const GlyphRun& run, float p,
                  double x);

// The glyph-run records of a construct's delimiters, written with the
// scene's math font; false without one or when a run cannot be written.
bool writeDelimiterRuns(ViewStateWriter& writer, const TypesetScene& scene,
                        std::initializer_list<const GlyphRun*> runs);

// What paired fences and intervals share: a delimiter each side of the
// slot, a gap between each and the content. The interval's box is its
// delimiters' extent alone; a paired fence's also covers the content.
class TwoSidedFence : public UnaryConstruct {
public:
  TwoSidedFence(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                std::string leftGlyphName, std::string rightGlyphName, bool boxCoversContent);
  ~TwoSidedFence() override;

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  void updateLayout() override;

  GlyphRun leftRun;
  GlyphRun rightRun;
  const std::string leftGlyphName;
  const std::string rightGlyphName;
  float layoutPointSize = 0;
  const bool boxCoversContent;

protected:
  bool writeRecord(ViewStateWriter& writer, uint8_t kind);
};

// A pair of delimiters around the slot. The subclass fixes the pair; the
// document stores it as a Group.
class PartitionBox : public TwoSidedFence {
public:
  PartitionBox(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
               std::string leftGlyphName, std::string rightGlyphName);

  // The subclass named by the left glyph name alone; null for any other name.
  static std::shared_ptr<PartitionBox> fromModel(std::shared_ptr<TypesetScene> scene,
                                                 const EquationModel::Group& message);
  // A new document node (view type 21) with the names as given.
  static EquationModel::View makeModel(const TypesetScene& scene, const std::string& leftGlyphName,
                                       const std::string& rightGlyphName, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;

protected:
  template <class Kind>
  static std::shared_ptr<Kind> make(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                    std::shared_ptr<SubPhrase> slot) {
    auto c = std::make_shared<Kind>(std::move(scene), std::move(attribute), std::move(slot));
    return c->initialize() ? c : nullptr;
  }
};

#define TQ_FENCE_PAIR(Name, Left, Right)                                                                       \
  class Name : public PartitionBox {                                                                         \
  public:                                                                                                    \
    Name(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)      \
        : PartitionBox(std::move(scene), std::move(attribute), std::move(slot), Left, Right) {               \
      updateLayout();                                                                                        \
    }                                                                                                        \
    static std::shared_ptr<Name> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,        \
                                        std::shared_ptr<SubPhrase> slot) {                                   \
      return make<Name>(std::move(scene), std::move(attribute), std::move(slot));                            \
    }                                                                                                        \
  };

TQ_FENCE_PAIR(ParenGroup, "parenleft", "parenright")
TQ_FENCE_PAIR(BracketGroup, "bracketleft", "bracketright")
TQ_FENCE_PAIR(DoubleBracketGroup, "uni27E6", "uni27E7")
TQ_FENCE_PAIR(BarGroup, "bar", "bar")
TQ_FENCE_PAIR(NormGroup, "uni2016", "uni2016")
TQ_FENCE_PAIR(CeilGroup, "uni2308", "uni2309")
TQ_FENCE_PAIR(FloorGroup, "uni230A", "uni230B")
TQ_FENCE_PAIR(BraceGroup, "braceleft", "braceright")
TQ_FENCE_PAIR(AngleBracketGroup, "uni27E8", "uni27E9")

#undef TQ_FENCE_PAIR

// Two independently chosen delimiters, e.g. [a, b) or ]a, b[. An empty name
// is an absent side; a name is kept as read even when no glyph answers to it
// (such a side is laid out absent: no glyph, width 0).
class Interval : public TwoSidedFence {
public:
  Interval(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::string leftGlyphName,
           std::string rightGlyphName, std::shared_ptr<SubPhrase> slot);

  static std::shared_ptr<Interval> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                          std::string leftGlyphName, std::string rightGlyphName,
                                          std::shared_ptr<SubPhrase> slot);
  static std::shared_ptr<Interval> fromModel(std::shared_ptr<TypesetScene> scene,
                                             const EquationModel::Interval& message);
  // A new document node (view type 38) carrying both names.
  static EquationModel::View makeModel(const TypesetScene& scene, const std::string& leftGlyphName,
                                       const std::string& rightGlyphName, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

// One delimiter, stretched to the content's height without overshoot or gap.
class SingleGroup : public UnaryConstruct {
public:
  SingleGroup(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::string glyphName,
              std::shared_ptr<SubPhrase> slot, bool delimiterOnLeft);
  ~SingleGroup() override;

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  void updateLayout() override;

  GlyphRun glyphRun;
  const std::string glyphName;
  float layoutPointSize = 0;
  float fenceWidth = 0;
  const bool delimiterOnLeft;

protected:
  bool writeRecord(ViewStateWriter& writer, uint8_t kind);
};

class LeftSingleGroup : public SingleGroup {
public:
  LeftSingleGroup(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t fenceCode,
                  std::shared_ptr<SubPhrase> slot);

  static std::shared_ptr<LeftSingleGroup> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 uint16_t fenceCode, std::shared_ptr<SubPhrase> slot);
  // Null for a name the left side does not accept.
  static std::shared_ptr<LeftSingleGroup> fromModel(std::shared_ptr<TypesetScene> scene,
                                                    const EquationModel::LeftSingleGroup& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const std::string& glyphName,
                                       const EquationModel::SubPhrase& child, const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

class RightSingleGroup : public SingleGroup {
public:
  RightSingleGroup(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t fenceCode,
                   std::shared_ptr<SubPhrase> slot);

  static std::shared_ptr<RightSingleGroup> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                  uint16_t fenceCode, std::shared_ptr<SubPhrase> slot);
  static std::shared_ptr<RightSingleGroup> fromModel(std::shared_ptr<TypesetScene> scene,
                                                     const EquationModel::RightSingleGroup& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const std::string& glyphName,
                                       const EquationModel::SubPhrase& child, const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

}  // namespace EquationConstruct
