/*
 * Declares three constructs that share one message type but keep separate classes, because their
 * slot counts differ. The two-slot class stands on its own, while the one-slot classes inherit
 * layout and drawing from a common base and add just their delimiters, record kind and message
 * field. Objects are meant to come from create or fromModel, since the constructors do no layout.
 * updateLayout fills the runs and the point size that draw and viewState later read. makeModel
 * builds a document node without a live construct, and toModel writes one from a live construct.
 */
#pragma once
// Dirac's bra-ket notation: the bracket ⟨ left | right ⟩ with two slots, the
// bra ⟨ left | and the ket | right ⟩ with one. All three are one document
// message whose present slot fields choose the class.

#include <memory>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// Holds the left part in the base's `first` and the right part in `second`. Code that swaps them
// changes both the drawing and the fields written to the document.
class BraketNotation : public BinaryConstruct {
public:
  BraketNotation(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> left,
                 std::shared_ptr<SubPhrase> right, const EquationModel::BraketNotation& message);
  ~BraketNotation() override;

  // Returns null when initialize fails, so the result has to be checked before use.
  static std::shared_ptr<BraketNotation> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                std::shared_ptr<SubPhrase> left, std::shared_ptr<SubPhrase> right,
                                                const EquationModel::BraketNotation& message);
  // Reads both slot fields without testing that they are present; braketFromModel makes that test
  // before choosing this class.
  static std::shared_ptr<BraketNotation> fromModel(std::shared_ptr<TypesetScene> scene,
                                                   const EquationModel::BraketNotation& message);
  // A new document node (view type 60) with both slot fields.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& left,
                                       const EquationModel::SubPhrase& right, const TextAttribute& attribute);

  bool initialize() override;
  // The flag is not used by the implementation, which draws the three delimiters and leaves the
  // slots' content alone.
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  // Must run again after a slot's size changes, because the runs, the box and the slot positions
  // are stored results.
  void updateLayout() override;

  std::shared_ptr<SubPhrase> leftPart() const { return first; }
  std::shared_ptr<SubPhrase> rightPart() const { return second; }

  // The runs are in left-to-right order and belong to the last layout; the view-state record lists
  // them in the same order.
  GlyphRun leftRun;
  GlyphRun barRun;
  GlyphRun rightRun;
  // Stays 0 until a layout has run. Drawing must use the same size that the runs were made for.
  float layoutPointSize = 0;
};

// What the bra and the ket share: one slot between two delimiter runs.
class BraketHalf : public UnaryConstruct {
public:
  BraketHalf(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
             uint32_t firstCode, uint32_t secondCode);
  ~BraketHalf() override;

  // Runs the base's setup first, then the layout; false means that the base's setup failed and no
  // layout was made here.
  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  void updateLayout() override;

  // The delimiter left of the slot and the one right of it.
  GlyphRun firstRun;
  GlyphRun secondRun;
  // The codes are set once by the derived class and decide whether the object looks like a bra or
  // a ket. Being const, they also rule out assigning one object to another.
  const uint32_t firstCode;
  const uint32_t secondCode;
  float layoutPointSize = 0;

protected:
  // `kind` is the record number, the one thing in which the two halves' records differ in form.
  bool writeRecord(ViewStateWriter& writer, uint8_t kind);
  // The flag selects the message field that receives the slot. A wrong value would turn a bra into
  // a ket on the next read, as the field is what tells them apart.
  EquationModel::View& writeModel(EquationModel::View& out, bool slotIsLeftPart);
};

// The bra ⟨ left |: only the message's leftSlot.
class BraketNotationWithoutRightPart : public BraketHalf {
public:
  BraketNotationWithoutRightPart(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> slot, const EquationModel::BraketNotation& message);

  static std::shared_ptr<BraketNotationWithoutRightPart> create(std::shared_ptr<TypesetScene> scene,
                                                                TextAttribute attribute,
                                                                std::shared_ptr<SubPhrase> slot,
                                                                const EquationModel::BraketNotation& message);
  static std::shared_ptr<BraketNotationWithoutRightPart> fromModel(std::shared_ptr<TypesetScene> scene,
                                                                   const EquationModel::BraketNotation& message);
  // Leaves rightSlot unset on purpose: its mere presence, even with an empty phrase, would make
  // the node read back as a full bracket.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& left,
                                       const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

// The ket | right ⟩: only the message's rightSlot (or neither field).
class BraketNotationWithoutLeftPart : public BraketHalf {
public:
  BraketNotationWithoutLeftPart(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                std::shared_ptr<SubPhrase> slot, const EquationModel::BraketNotation& message);

  static std::shared_ptr<BraketNotationWithoutLeftPart> create(std::shared_ptr<TypesetScene> scene,
                                                               TextAttribute attribute,
                                                               std::shared_ptr<SubPhrase> slot,
                                                               const EquationModel::BraketNotation& message);
  // When the message has neither field, the absent right slot reads as an empty phrase, so the
  // result is a ket with an empty slot.
  static std::shared_ptr<BraketNotationWithoutLeftPart> fromModel(std::shared_ptr<TypesetScene> scene,
                                                                  const EquationModel::BraketNotation& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& right,
                                       const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

// The reader of view type 60: the class that the present slot fields name.
std::shared_ptr<Construct> braketFromModel(std::shared_ptr<TypesetScene> scene,
                                           const EquationModel::BraketNotation& message);

}  // namespace EquationConstruct
