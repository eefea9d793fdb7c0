/*
 * Declares the views that lay out an operator with its limits and operand; the base class follows
 * the number of slots. For the kinds with a fixed character, create() constructs the view and
 * calls initialize(), which runs updateLayout(); that measures the glyph into an
 * OperatorGlyphCache and positions the slots, and draw() reuses the cache. A changed code point,
 * style or slot therefore needs a new layout before drawing. The kinds with an editable operator
 * keep no glyph cache and share two abstract bases instead. Slots have one common type, so the
 * differing argument orders are not caught by the compiler.
 */
#pragma once
// Sums, products, unions and the other large operators, in three groups:
// - large characters: a fixed character drawn large, alone, with an
//   underscript, or with an over- and an underscript (BigChar...);
// - operators with an operand slot and no, a lower, or both limits, placed
//   under and over the glyph (sum style) or beside it like scripts
//   (BigOperator...WithMainSlot);
// - operator-slot kinds whose operator is an editable slot, with limits
//   beside it (IntegralStyle...) or under and over it (SumStyle...).
// The operator character is kept as a whole code point, also outside the
// Basic Multilingual Plane.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The operator glyph as the last layout measured it.
struct OperatorGlyphCache {
  // Size used for the last measurement. draw() passes this value on and does not work it out
  // again, so the drawn glyph agrees with the box around it.
  float fontSize = 0;
  // Index of a glyph in the font, not a character. The character itself stays in the owner's
  // codePoint, which needs more than 16 bits.
  uint16_t glyphId = 0;
  // BigOperatorWithMainSlot builds its width from this. The layouts that centre or attach limits
  // use glyphWidth() of the cache instead.
  float glyphAdvance = 0;
  // top, bottom, left, right
  std::array<float, 4> glyphBounds{};
  // Distance of the glyph from the left edge of the box. It is above zero when a limit is wider
  // than the glyph it is centred on, and draw() depends on the layout having set it.
  double glyphOffsetX = 0;
};

// The kind without slots. It has no operand of its own, so its box covers the glyph alone and what
// follows in the line is laid out separately.
class BigChar : public TerminalConstruct {
public:
  BigChar(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint, bool allowOverscript);
  // Preferred over the constructor, which leaves the glyph unmeasured. The scene and the attribute
  // are taken by value and moved on into the object.
  static std::shared_ptr<BigChar> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                         uint32_t codePoint, bool allowOverscript);
  static std::shared_ptr<BigChar> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Character& m);
  // Static, so a model of this kind can be built without a view. Unlike the makeModel functions of
  // the operators with an operand slot, it lets the caller pass the allow flag.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowOverscript,
                                       const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  // Has to run again after codePoint or the text attribute changes, because draw() does not
  // measure.
  void updateLayout() override;

  // Menu action: the same character with an empty underscript (undoable).
  void addUnderscript();

  // Carried as data: neither layout nor drawing reads it.
  bool allowOverscript = false;
  // 32 bits wide, so that a character above U+FFFF such as U+1D6BA fits in one value without a
  // surrogate pair.
  uint32_t codePoint = 0;
  OperatorGlyphCache glyph;
};

// One slot, the underscript, centred under the glyph or the glyph over it, whichever is narrower.
// The width is the larger of the two: a glyph of 20 over an underscript of 30 makes a box of 30.
class BigChar_S : public UnaryConstruct {
public:
  BigChar_S(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
            std::shared_ptr<SubPhrase> underscript, bool allowOverscript);
  // Returns null when the base class refuses to initialize, so callers have to check the result.
  static std::shared_ptr<BigChar_S> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           uint32_t codePoint, std::shared_ptr<SubPhrase> underscript,
                                           bool allowOverscript);
  static std::shared_ptr<BigChar_S> fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::CharacterWithSub& m);
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowOverscript,
                                       const EquationModel::SubPhrase& underscript, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  // Does nothing without a scene or a slot. Otherwise it sets the box, the glyph offset and the
  // slot position together, and these are valid only as a set.
  void updateLayout() override;

  void addOverscript();
  void removeUnderscript();

  // Another name for the base's single slot. The caller shares ownership of the phrase and does
  // not get a copy.
  std::shared_ptr<SubPhrase> underscript() const { return slot; }

  uint32_t codePoint = 0;
  bool allowOverscript = false;
  OperatorGlyphCache glyph;
};

// The box grows in both directions from the baseline: the overscript and its rise add to the
// ascent, the underscript and its drop to the descent. The glyph's baseline stays at ascent, which
// is the value draw() passes on.
class BigChar_SN : public BinaryConstruct {
public:
  // Slots: overscript first, underscript second.
  BigChar_SN(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
             std::shared_ptr<SubPhrase> underscript, std::shared_ptr<SubPhrase> overscript);
  // Takes the underscript before the overscript, the reverse of the slot order and also of
  // makeModel below. Mixed up arguments compile without a warning.
  static std::shared_ptr<BigChar_SN> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            uint32_t codePoint, std::shared_ptr<SubPhrase> underscript,
                                            std::shared_ptr<SubPhrase> overscript);
  static std::shared_ptr<BigChar_SN> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::CharacterWithSubAndSuper& m);
  // Here the overscript comes first, as in the slot order.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& overscript,
                                       const EquationModel::SubPhrase& underscript, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  // Both vertical moves are handed to the helpers for stacked slots, which fit because the first
  // slot is drawn above the second.
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void removeOverscript();

  // These two accessors are the place where slot positions get their meaning. A change in the
  // order given to the base has to be made here and in updateLayout() too.
  std::shared_ptr<SubPhrase> overscript() const { return first; }
  std::shared_ptr<SubPhrase> underscript() const { return second; }

  uint32_t codePoint = 0;
  OperatorGlyphCache glyph;
};

// The single slot holds the operand, not a limit as in BigChar_S. Operator and operand share a
// baseline, and the box is as high and as deep as the larger of the two.
class BigOperatorWithMainSlot : public UnaryConstruct {
public:
  BigOperatorWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                          std::shared_ptr<SubPhrase> operand, bool allowSuperscript, uint32_t codePoint,
                          bool useSumStyle);
  static std::shared_ptr<BigOperatorWithMainSlot> create(std::shared_ptr<TypesetScene> scene,
                                                         TextAttribute attribute, std::shared_ptr<SubPhrase> operand,
                                                         bool allowSuperscript, uint32_t codePoint,
                                                         bool useSumStyle);
  static std::shared_ptr<BigOperatorWithMainSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                            const EquationModel::BigOperator& m);
  // Takes useSumStyle but no allowSuperscript, so a caller cannot choose that flag here.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& operand, const TextAttribute& attribute,
                                       bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void addUnderscript();

  std::shared_ptr<SubPhrase> operand() const { return slot; }

  uint32_t codePoint = 0;
  // Stored by the constructor and read by neither layout nor drawing.
  bool allowSuperscript = false;
  // Of no effect on this kind's own layout, which has no limits. It is kept with the construct as
  // the placing of limits in the kinds that have them.
  bool useSumStyle = false;
  OperatorGlyphCache glyph;
};

// Shares its layout routine with BigOperator_SNWithMainSlot and passes a null upper limit. A
// change to that routine therefore affects both kinds.
class BigOperator_SWithMainSlot : public BinaryConstruct {
public:
  // Slots: operand first, lower limit second.
  BigOperator_SWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                            std::shared_ptr<SubPhrase> operand, std::shared_ptr<SubPhrase> lower,
                            bool allowSuperscript, uint32_t codePoint, bool useSumStyle);
  static std::shared_ptr<BigOperator_SWithMainSlot> create(std::shared_ptr<TypesetScene> scene,
                                                           TextAttribute attribute, std::shared_ptr<SubPhrase> operand,
                                                           std::shared_ptr<SubPhrase> lower, bool allowSuperscript,
                                                           uint32_t codePoint, bool useSumStyle);
  static std::shared_ptr<BigOperator_SWithMainSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                              const EquationModel::BigOperatorWithSub& m);
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& operand,
                                       const EquationModel::SubPhrase& lower, const TextAttribute& attribute,
                                       bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  // Moves depend on which slot is passed, compared by address: up from the operand goes to the
  // limit, and down from the limit goes to the operand. The two other cases fall back to the
  // neighbouring positions.
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void addOverscript();
  void removeUnderscript();

  std::shared_ptr<SubPhrase> operand() const { return first; }
  std::shared_ptr<SubPhrase> lowerLimit() const { return second; }

  uint32_t codePoint = 0;
  bool allowSuperscript = false;
  // Chooses the placing of the limit at each layout: true puts it centred under the glyph, false
  // to the right of it. Changing it needs a new updateLayout().
  bool useSumStyle = false;
  OperatorGlyphCache glyph;
  // Handed by reference to the italic correction lookup, which runs only when the limits stand
  // beside the glyph. In sum style the layout does not touch it.
  std::string glyphName;
};

// Three slots, so they live in the base's list and are reached by index through slotAt(), not
// through named members as in the kinds with two.
class BigOperator_SNWithMainSlot : public NaryConstruct {
public:
  // Slots: operand, lower limit, upper limit.
  BigOperator_SNWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                             std::shared_ptr<SubPhrase> operand, std::shared_ptr<SubPhrase> lower,
                             std::shared_ptr<SubPhrase> upper, uint32_t codePoint, bool useSumStyle);
  // Takes the lower limit before the upper one, in slot order, while makeModel takes the upper one
  // first. Code that passes the same phrases to both has to swap them.
  static std::shared_ptr<BigOperator_SNWithMainSlot> create(std::shared_ptr<TypesetScene> scene,
                                                            TextAttribute attribute,
                                                            std::shared_ptr<SubPhrase> operand,
                                                            std::shared_ptr<SubPhrase> lower,
                                                            std::shared_ptr<SubPhrase> upper, uint32_t codePoint,
                                                            bool useSumStyle);
  static std::shared_ptr<BigOperator_SNWithMainSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                               const EquationModel::BigOperatorWithSubAndSuper& m);
  // The upper limit's phrase comes before the lower one's.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& operand,
                                       const EquationModel::SubPhrase& upper, const EquationModel::SubPhrase& lower,
                                       const TextAttribute& attribute, bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void removeOverscript();

  // An index past the end gives null and not an out-of-range access. updateLayout() relies on this
  // to leave early when a slot is absent.
  std::shared_ptr<SubPhrase> slotAt(size_t i) const { return i < slotList.size() ? slotList[i] : nullptr; }
  // Index 0 is the operand although it is drawn last, to the right of both limits. Slot order is
  // not reading order here.
  std::shared_ptr<SubPhrase> operand() const { return slotAt(0); }
  std::shared_ptr<SubPhrase> lowerLimit() const { return slotAt(1); }
  std::shared_ptr<SubPhrase> upperLimit() const { return slotAt(2); }

  uint32_t codePoint = 0;
  bool useSumStyle = false;
  OperatorGlyphCache glyph;
  std::string glyphName;
};

// The operator-slot kinds with one limit: the operator slot first, the limit
// second. `allowOther` is allow_superscript of the ...WithSub messages and
// allow_subscript of the ...WithSuper ones; it is only carried along.
class OperatorSlotWithLimit : public BinaryConstruct {
public:
  // The fourth argument is the lower limit for the WithSub kinds and the upper limit for the
  // WithSuper kinds; this base does not record which. The concrete type alone tells them apart.
  OperatorSlotWithLimit(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                        std::shared_ptr<SubPhrase> operatorSlot, std::shared_ptr<SubPhrase> limit, bool allowOther);

  // This base declares no updateLayout() of its own, since the place of the limit depends on the
  // concrete kind. Cursor moves and view state are declared once for the kinds derived from it.
  bool initialize() override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  bool viewState(ViewStateWriter& writer) override;

  std::shared_ptr<SubPhrase> operatorSlot() const { return first; }
  std::shared_ptr<SubPhrase> limit() const { return second; }

  // The derived classes publish it under its proper name, as allowSuperscript() or
  // allowSubscript(). Reading it directly requires knowing the concrete kind.
  bool allowOther = false;
  float fontSize = 0;

protected:
  // Pure virtual, so this base cannot be instantiated. The four kinds derived from it return 32,
  // 27, 74 and 48; a new kind needs a value different from these and from 66 and 60 of the kinds
  // with both limits.
  virtual uint8_t viewStateKind() const = 0;
};

// The operator-slot kinds with both limits: operator, lower, upper.
class OperatorSlotWithLimits : public NaryConstruct {
public:
  // Takes operator, lower limit, upper limit, the order in which the accessors below index the
  // list. There is no allow flag, as both limits are present already.
  OperatorSlotWithLimits(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                         std::shared_ptr<SubPhrase> operatorSlot, std::shared_ptr<SubPhrase> lower,
                         std::shared_ptr<SubPhrase> upper);

  bool initialize() override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  bool viewState(ViewStateWriter& writer) override;

  // Same bounds check as in BigOperator_SNWithMainSlot: a short list yields null, so callers must
  // test the result before using it.
  std::shared_ptr<SubPhrase> slotAt(size_t i) const { return i < slotList.size() ? slotList[i] : nullptr; }
  std::shared_ptr<SubPhrase> operatorSlot() const { return slotAt(0); }
  std::shared_ptr<SubPhrase> lowerLimit() const { return slotAt(1); }
  std::shared_ptr<SubPhrase> upperLimit() const { return slotAt(2); }

  float fontSize = 0;

protected:
  // Returns 66 or 60 in the two derived kinds, which otherwise share this base's viewState().
  virtual uint8_t viewStateKind() const = 0;
};

// limit() is the lower limit here. The inherited constructor takes the same arguments as for the
// WithSuper kinds, so only the chosen class decides on which side the limit belongs.
class IntegralStyleBigOperatorWithSub : public OperatorSlotWithLimit {
public:
  using OperatorSlotWithLimit::OperatorSlotWithLimit;
  static std::shared_ptr<IntegralStyleBigOperatorWithSub> create(std::shared_ptr<TypesetScene> scene,
                                                                 TextAttribute attribute,
                                                                 std::shared_ptr<SubPhrase> operatorSlot,
                                                                 std::shared_ptr<SubPhrase> lower,
                                                                 bool allowSuperscript);
  static std::shared_ptr<IntegralStyleBigOperatorWithSub> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralStyleBigOperatorWithSub& m);
  // Has no parameter for allowSuperscript, unlike create() above.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& operatorSlot,
                                       const EquationModel::SubPhrase& lower, const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void updateLayout() override;
  // For this kind the shared flag concerns the missing upper limit.
  bool allowSuperscript() const { return allowOther; }

protected:
  uint8_t viewStateKind() const override { return 32; }
};

// The counterpart with the limit above: limit() is the upper limit, and the shared flag concerns
// the lower one.
class IntegralStyleBigOperatorWithSuper : public OperatorSlotWithLimit {
public:
  using OperatorSlotWithLimit::OperatorSlotWithLimit;
  static std::shared_ptr<IntegralStyleBigOperatorWithSuper> create(std::shared_ptr<TypesetScene> scene,
                                                                   TextAttribute attribute,
                                                                   std::shared_ptr<SubPhrase> operatorSlot,
                                                                   std::shared_ptr<SubPhrase> upper,
                                                                   bool allowSubscript);
  static std::shared_ptr<IntegralStyleBigOperatorWithSuper> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralStyleBigOperatorWithSuper& m);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& operatorSlot,
                                       const EquationModel::SubPhrase& upper, const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  // Overridden in the two WithSuper kinds only, the ones that also declare addUnderscript(); the
  // other operator-slot kinds keep the inherited menu.
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;
  bool allowSubscript() const { return allowOther; }

  // Menu action: the kind with both limits, a new empty lower limit.
  void addUnderscript();

protected:
  uint8_t viewStateKind() const override { return 27; }
};

// Differs from SumStyleBigOperatorWithSubAndSuper in its layout, its model message and its view
// state kind; slot order, cursor moves and the constructor come from the common base.
class IntegralStyleBigOperatorWithSubAndSuper : public OperatorSlotWithLimits {
public:
  using OperatorSlotWithLimits::OperatorSlotWithLimits;
  // Lower limit before upper limit, as in the slots. makeModel below reverses the two, and since
  // both are phrases of one type, a mistake shows only in the result.
  static std::shared_ptr<IntegralStyleBigOperatorWithSubAndSuper> create(std::shared_ptr<TypesetScene> scene,
                                                                         TextAttribute attribute,
                                                                         std::shared_ptr<SubPhrase> operatorSlot,
                                                                         std::shared_ptr<SubPhrase> lower,
                                                                         std::shared_ptr<SubPhrase> upper);
  static std::shared_ptr<IntegralStyleBigOperatorWithSubAndSuper> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::IntegralStyleBigOperatorWithSubAndSuper& m);
  // The upper limit's phrase comes before the lower one's.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& operatorSlot,
                                       const EquationModel::SubPhrase& upper, const EquationModel::SubPhrase& lower,
                                       const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void updateLayout() override;

protected:
  uint8_t viewStateKind() const override { return 66; }
};

// Has the same slots and flag as IntegralStyleBigOperatorWithSub, but its own updateLayout() and
// its own model message.
class SumStyleBigOperatorWithSub : public OperatorSlotWithLimit {
public:
  using OperatorSlotWithLimit::OperatorSlotWithLimit;
  static std::shared_ptr<SumStyleBigOperatorWithSub> create(std::shared_ptr<TypesetScene> scene,
                                                            TextAttribute attribute,
                                                            std::shared_ptr<SubPhrase> operatorSlot,
                                                            std::shared_ptr<SubPhrase> lower, bool allowSuperscript);
  static std::shared_ptr<SumStyleBigOperatorWithSub> fromModel(std::shared_ptr<TypesetScene> scene,
                                                               const EquationModel::SumStyleBigOperatorWithSub& m);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& operatorSlot,
                                       const EquationModel::SubPhrase& lower, const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void updateLayout() override;
  bool allowSuperscript() const { return allowOther; }

protected:
  // Must stay distinct from the 32 of the integral style kind, which has the same slots and flag
  // and shares the same viewState().
  uint8_t viewStateKind() const override { return 74; }
};

// limit() is the upper limit, and allowOther is read as allowSubscript.
class SumStyleBigOperatorWithSuper : public OperatorSlotWithLimit {
public:
  using OperatorSlotWithLimit::OperatorSlotWithLimit;
  static std::shared_ptr<SumStyleBigOperatorWithSuper> create(std::shared_ptr<TypesetScene> scene,
                                                              TextAttribute attribute,
                                                              std::shared_ptr<SubPhrase> operatorSlot,
                                                              std::shared_ptr<SubPhrase> upper, bool allowSubscript);
  static std::shared_ptr<SumStyleBigOperatorWithSuper> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::SumStyleBigOperatorWithSuper& m);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& operatorSlot,
                                       const EquationModel::SubPhrase& upper, const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;
  bool allowSubscript() const { return allowOther; }

  void addUnderscript();

protected:
  uint8_t viewStateKind() const override { return 48; }
};

// The slot list is operator, lower, upper, even though the upper limit stands highest on the page.
// Code that walks the slots by index must not take the index for the vertical order.
class SumStyleBigOperatorWithSubAndSuper : public OperatorSlotWithLimits {
public:
  using OperatorSlotWithLimits::OperatorSlotWithLimits;
  static std::shared_ptr<SumStyleBigOperatorWithSubAndSuper> create(std::shared_ptr<TypesetScene> scene,
                                                                    TextAttribute attribute,
                                                                    std::shared_ptr<SubPhrase> operatorSlot,
                                                                    std::shared_ptr<SubPhrase> lower,
                                                                    std::shared_ptr<SubPhrase> upper);
  static std::shared_ptr<SumStyleBigOperatorWithSubAndSuper> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::SumStyleBigOperatorWithSubAndSuper& m);
  // Upper limit before lower limit, the reverse of create() above.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& operatorSlot,
                                       const EquationModel::SubPhrase& upper, const EquationModel::SubPhrase& lower,
                                       const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void updateLayout() override;

protected:
  uint8_t viewStateKind() const override { return 60; }
};

}  // namespace EquationConstruct
