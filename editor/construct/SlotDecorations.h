/*
 * Each construct here can be entered in two ways. fromModel turns a message into an instance
 * through create, and that instance then lays itself out, draws, and writes itself back through
 * toModel or viewState. The static makeModel, which UnderBrace does not have, builds a message
 * directly from a slot's message and the wanted flags, with no instance involved. The flags and
 * layout numbers are plain public fields on the instance; viewState writes them as they stand and
 * does no layout of its own, so updateLayout has to have run first.
 */
#pragma once
// One-slot constructs that decorate their slot: rules over or under it, an
// under-brace, a vector arrow, strike-outs, and a frame.

#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

class GlyphRun;

namespace EquationConstruct {

// One or two rules over (OverLine) or under (UnderLine) the slot.
class RuledSlot : public UnaryConstruct {
public:
  // Takes the rule count as a plain flag instead of a message, because OverLine and UnderLine are
  // loaded from two unrelated message types.
  RuledSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
            bool doubleLine);
  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  bool viewState(ViewStateWriter& writer) override;

  // Shared by both subclasses: each updateLayout leaves its results in these fields, and the one
  // draw serves both.
  float thickness = 0;
  float gap = 0;
  float firstRuleY = 0;
  bool doubleLine = false;
  // Goes into the record's prologue as it was left by the last layout.
  float pointSize = 0;

protected:
  // Thickness, gap and rule count from the settings; the point size.
  int layoutInputs();
  // The kind number that opens the record. It is the only thing the subclasses supply to
  // viewState; everything after it is written the same way for both.
  virtual uint8_t viewStateKind() const = 0;
};

// Adds to RuledSlot only what depends on the side: the message type, the kind number and the
// layout. Drawing and the view state stay in the base.
class OverLine final : public RuledSlot {
public:
  using RuledSlot::RuledSlot;
  // Reads nothing but the double-line field from the message; the attribute and the slot must
  // already have been built from it by the caller.
  static std::shared_ptr<OverLine> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                          std::shared_ptr<SubPhrase> slot, const EquationModel::OverLine& message);
  static std::shared_ptr<OverLine> fromModel(std::shared_ptr<TypesetScene> scene,
                                             const EquationModel::OverLine& message);
  // The child message is copied in, so the caller's own stays as it was.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool doubleLine);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void updateLayout() override;

private:
  // Part of the record format, as is UnderLine's 25: a changed number makes the record say
  // something else to whoever reads it.
  uint8_t viewStateKind() const override { return 5; }
};

class UnderLine final : public RuledSlot {
public:
  using RuledSlot::RuledSlot;
  static std::shared_ptr<UnderLine> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> slot, const EquationModel::UnderLine& message);
  static std::shared_ptr<UnderLine> fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::UnderLine& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool doubleLine);
  EquationModel::View& toModel(EquationModel::View& out) override;
  void updateLayout() override;

private:
  uint8_t viewStateKind() const override { return 25; }
};

// A stretched bottom curly bracket under the slot; only documents carry it.
class UnderBrace final : public UnaryConstruct {
public:
  // Takes no message, unlike Vector or Box: besides the slot and the attribute, an under-brace has
  // nothing to load.
  UnderBrace(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot);
  // Declared here and defined elsewhere because GlyphRun is only forward-declared in this header,
  // and a unique_ptr cannot delete an incomplete type.
  ~UnderBrace() override;
  static std::shared_ptr<UnderBrace> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            std::shared_ptr<SubPhrase> slot);
  static std::shared_ptr<UnderBrace> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::UnderBrace& message);
  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  // Unicode U+23DF, the bottom curly bracket. It is no part of the saved data: toModel does not
  // write it.
  uint32_t braceChar = 0x23DF;
  // Owned by the construct and null at first. viewState dereferences it, so a run has to be in
  // place before a record is written.
  std::unique_ptr<GlyphRun> glyphRun;
  float braceBaselineY = 0;
  // Stored in the record between the prologue and the glyph run.
  float attachmentX = 0;
  float pointSize = 0;
};

// A stretched arrow or harpoon over or under the slot.
class Vector final : public UnaryConstruct {
public:
  Vector(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
         const EquationModel::Vector& message);
  // Out of line for the same reason as the destructor of UnderBrace.
  ~Vector() override;
  static std::shared_ptr<Vector> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                        std::shared_ptr<SubPhrase> slot, const EquationModel::Vector& message);
  static std::shared_ptr<Vector> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Vector& message);
  // The four flags stand in the order of their bits in viewState. As neighbouring bools they can
  // be swapped in a call without a compile error.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool arrowUnderSlot, bool harpoon,
                                       bool hasLeftArrow, bool hasRightArrow);
  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  // The arrow or harpoon the flags call for.
  uint32_t arrowCharacter() const;

  // Both end flags may be set together; each flag has its own field in the message and its own bit
  // in the record.
  bool arrowUnderSlot = false;
  bool harpoon = false;
  bool hasLeftArrow = false;
  bool hasRightArrow = false;
  // Null at first, and needed by viewState just as in UnderBrace.
  std::unique_ptr<GlyphRun> glyphRun;
  float pointSize = 0;
};

// A horizontal strike through the slot's math axis, or diagonal strokes.
class OverstrikeCrossOut final : public UnaryConstruct {
public:
  OverstrikeCrossOut(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
                     const EquationModel::OverstrikeCrossOut& message);
  static std::shared_ptr<OverstrikeCrossOut> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                    std::shared_ptr<SubPhrase> slot,
                                                    const EquationModel::OverstrikeCrossOut& message);
  static std::shared_ptr<OverstrikeCrossOut> fromModel(std::shared_ptr<TypesetScene> scene,
                                                       const EquationModel::OverstrikeCrossOut& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool horizontal, bool slashUp,
                                       bool slashDown);
  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  // Neither the message nor the record carries this value, so it lives only as long as the
  // instance.
  double strikeY = 0;
  float pointSize = 0;
  // The three strokes are independent, and any combination can be stored.
  bool horizontal = false;
  bool slashUp = false;
  bool slashDown = false;
};

// A frame around the slot with any of its four sides; the room is the same
// whichever sides are drawn.
class Box final : public UnaryConstruct {
public:
  Box(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
      const EquationModel::Box& message);
  static std::shared_ptr<Box> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                     std::shared_ptr<SubPhrase> slot, const EquationModel::Box& message);
  static std::shared_ptr<Box> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Box& message);
  // The sides go left, right, top, bottom, not round the frame, and the corner flag comes before
  // them. Five bools in a row compile in any order, so check calls against this list.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool useRoundCorner, bool hasLeftSide,
                                       bool hasRightSide, bool hasTopSide, bool hasBottomSide);
  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  float pointSize = 0;
  // The corner style is stored apart from the sides, so it is kept even when no side is drawn.
  bool useRoundCorner = false;
  bool hasLeftSide = false;
  bool hasRightSide = false;
  bool hasTopSide = false;
  bool hasBottomSide = false;
};

}  // namespace EquationConstruct
