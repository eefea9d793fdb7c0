#pragma once
// Extensible arrows with a slot over them, under them or both: a single
// arrow (left, right or both ways) or a rightwards arrow over a leftwards
// one (full or harpoon heads, of equal or unequal length). The arrows are
// math-font glyphs stretched to the wider slot plus a margin of one point
// size on each side (half of it for the short arrow of a pair).

#include <cstdint>
#include <memory>
#include <optional>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The vertical metrics and slot positions shared by the six kinds, once
// their runs are laid out; `up` and `bottom` are the slots the kind has
// (null for the one it lacks). `top` is how far the arrows reach above the
// baseline, `hang` how far the lowest arrow reaches below it. An up slot
// alone stands g9 above the baseline unless `upOnlyAscent` says otherwise;
// a bottom slot hangs g10 / 2 below it unless it would reach into the arrow.
void placeArrowSlots(View& construct, const TypesetScene& scene, double width, double top, double hang,
                     std::optional<double> upOnlyAscent, SubPhrase* up, SubPhrase* bottom);

// top(R) and bottom(R): a run's extent above and below the baseline it is
// drawn on.
inline double runTop(const GlyphRun& r) { return r.ascent - r.shift; }
inline double runBottom(const GlyphRun& r) { return r.shift + r.descent; }

// What the three single-arrow kinds share: the arrow type and its run.
struct SingleArrowShape {
  explicit SingleArrowShape(int messageType);
  // 0 left (U+2190), 1 right (U+2192), 2 both ways (U+2194).
  int32_t arrowType = 1;
  GlyphRun glyphRun;
  float pointSize = 0;

  char32_t glyphCharacter() const;
  EquationModel::SingleArrowType modelType() const;
  // Lays the run out over slots `w` wide; false when the font lacks the arrow.
  bool layout(const TypesetScene& scene, const View& owner, double w, float size);
  double width(double w) const;
  void draw(Graphics& graphics, const View& construct) const;
  bool writeViewState(ViewStateWriter& writer, const View& construct, uint8_t kind) const;
};

// What the three double-arrow kinds share: head style, lengths and runs.
struct DoubleArrowShape {
  DoubleArrowShape(int messageType, bool harpoon);
  bool harpoon = false;
  // 0 long over short, 1 short over long, 2 both long.
  int32_t pairKind = 2;
  GlyphRun upperRun;
  GlyphRun lowerRun;
  float pointSize = 0;

  EquationModel::DoubleArrowType modelType() const;
  double upperLength(double w) const;
  double lowerLength(double w) const;
  // Lays both runs out over slots `w` wide; false when the font lacks one of
  // the arrows (the upper run may then be new already).
  bool layout(const TypesetScene& scene, const View& owner, double w, float size);
  double width(double w) const;
  // How far the lower arrow's baseline lies below the upper arrow's.
  double lowerOffset() const;
  // Up-slot kinds rest the upper arrow on the baseline and the lower arrow
  // on the bottom edge; the others draw the upper arrow on the baseline.
  void draw(Graphics& graphics, const View& construct, bool slotAboveOnly) const;
  bool writeViewState(ViewStateWriter& writer, const View& construct, uint8_t kind) const;
};

class SingleArrowWithUpSlot : public UnaryConstruct {
public:
  SingleArrowWithUpSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                        const EquationModel::SingleArrowWithUpSlot& message);
  ~SingleArrowWithUpSlot() override;
  static std::shared_ptr<SingleArrowWithUpSlot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                       std::shared_ptr<SubPhrase> slot,
                                                       const EquationModel::SingleArrowWithUpSlot& message);
  static std::shared_ptr<SingleArrowWithUpSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                          const EquationModel::SingleArrowWithUpSlot& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& slot,
                                       const TextAttribute& attribute, bool leftHead, bool rightHead);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  SingleArrowShape arrow;
};

class SingleArrowWithBottomSlot : public UnaryConstruct {
public:
  SingleArrowWithBottomSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                            std::shared_ptr<SubPhrase> slot, const EquationModel::SingleArrowWithBottomSlot& message);
  ~SingleArrowWithBottomSlot() override;
  static std::shared_ptr<SingleArrowWithBottomSlot> create(std::shared_ptr<TypesetScene> scene,
                                                           TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                                                           const EquationModel::SingleArrowWithBottomSlot& message);
  static std::shared_ptr<SingleArrowWithBottomSlot> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::SingleArrowWithBottomSlot& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& slot,
                                       const TextAttribute& attribute, bool leftHead, bool rightHead);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  SingleArrowShape arrow;
};

class SingleArrowWithUpAndBottomSlot : public BinaryConstruct {
public:
  SingleArrowWithUpAndBottomSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> upSlot, std::shared_ptr<SubPhrase> bottomSlot,
                                 const EquationModel::SingleArrowWithUpAndBottomSlot& message);
  ~SingleArrowWithUpAndBottomSlot() override;
  static std::shared_ptr<SingleArrowWithUpAndBottomSlot> create(
      std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upSlot,
      std::shared_ptr<SubPhrase> bottomSlot, const EquationModel::SingleArrowWithUpAndBottomSlot& message);
  static std::shared_ptr<SingleArrowWithUpAndBottomSlot> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::SingleArrowWithUpAndBottomSlot& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& upSlot,
                                       const EquationModel::SubPhrase& bottomSlot, const TextAttribute& attribute,
                                       bool leftHead, bool rightHead);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  SingleArrowShape arrow;
};

class DoubleArrowWithUpSlot : public UnaryConstruct {
public:
  DoubleArrowWithUpSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                        const EquationModel::DoubleArrowWithUpSlot& message);
  ~DoubleArrowWithUpSlot() override;
  static std::shared_ptr<DoubleArrowWithUpSlot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                       std::shared_ptr<SubPhrase> slot,
                                                       const EquationModel::DoubleArrowWithUpSlot& message);
  static std::shared_ptr<DoubleArrowWithUpSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                          const EquationModel::DoubleArrowWithUpSlot& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& slot,
                                       const TextAttribute& attribute, bool harpoon, bool largeOverSmall,
                                       bool smallOverLarge);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  DoubleArrowShape arrows;
};

class DoubleArrowWithBottomSlot : public UnaryConstruct {
public:
  DoubleArrowWithBottomSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                            std::shared_ptr<SubPhrase> slot, const EquationModel::DoubleArrowWithBottomSlot& message);
  ~DoubleArrowWithBottomSlot() override;
  static std::shared_ptr<DoubleArrowWithBottomSlot> create(std::shared_ptr<TypesetScene> scene,
                                                           TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                                                           const EquationModel::DoubleArrowWithBottomSlot& message);
  static std::shared_ptr<DoubleArrowWithBottomSlot> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::DoubleArrowWithBottomSlot& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& slot,
                                       const TextAttribute& attribute, bool harpoon, bool largeOverSmall,
                                       bool smallOverLarge);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  DoubleArrowShape arrows;
};

class DoubleArrowWithUpAndBottomSlot : public BinaryConstruct {
public:
  DoubleArrowWithUpAndBottomSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> upSlot, std::shared_ptr<SubPhrase> bottomSlot,
                                 const EquationModel::DoubleArrowWithUpAndBottomSlot& message);
  ~DoubleArrowWithUpAndBottomSlot() override;
  static std::shared_ptr<DoubleArrowWithUpAndBottomSlot> create(
      std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upSlot,
      std::shared_ptr<SubPhrase> bottomSlot, const EquationModel::DoubleArrowWithUpAndBottomSlot& message);
  static std::shared_ptr<DoubleArrowWithUpAndBottomSlot> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::DoubleArrowWithUpAndBottomSlot& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& upSlot,
                                       const EquationModel::SubPhrase& bottomSlot, const TextAttribute& attribute,
                                       bool harpoon, bool largeOverSmall, bool smallOverLarge);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  DoubleArrowShape arrows;
};

}  // namespace EquationConstruct
