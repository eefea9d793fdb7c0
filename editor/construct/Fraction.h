#pragma once

#include <initializer_list>
#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// What the stacked and the skewed fraction share: a numerator and a
// denominator slot, the Up and Down moves between them, and the relayout on
// a change of the scene's layout mode.
class FractionBase : public BinaryConstruct {
public:
  FractionBase(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
               std::shared_ptr<SubPhrase> denominator);
  ~FractionBase() override;

  bool initialize() override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;

  std::shared_ptr<SubPhrase> numerator() const { return first; }
  std::shared_ptr<SubPhrase> denominator() const { return second; }

  float ruleThickness = 0;
  bool pieceFraction = false;
  float layoutPointSize = 0;

protected:
  // create: made in a shared pointer and initialised, or null.
  template <class Kind, class Message>
  static std::shared_ptr<Kind> make(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                    std::shared_ptr<SubPhrase> numerator, std::shared_ptr<SubPhrase> denominator,
                                    const Message& model);
  // fromModel: the attribute and the first two child entries (missing ones
  // are made empty), then create; null when a present slot cannot be built.
  template <class Kind, class Message>
  static std::shared_ptr<Kind> makeFromModel(std::shared_ptr<TypesetScene> scene, const Message& model);
  // makeModel's message: the two slots, the attribute, the piece flag, no nudge.
  template <class Message>
  static Message newModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                          const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                          bool pieceFraction);
  static EquationModel::View packModel(EquationModel::ViewType kind, const google::protobuf::Message& model);
  // child, attribute, pieceFraction and the nudges of the message.
  template <class Message>
  void fillModel(Message& model) const;
  // The record after 'P': the payload bytes, then both slots.
  bool writeRecord(ViewStateWriter& writer, uint8_t kind, std::initializer_list<uint8_t> payload);
};

// A numerator over a denominator with a bar between them; the piece form
// sits closer to the bar. Lays out with the display-style constants when the
// scene's layout mode is display.
class Fraction : public FractionBase {
public:
  Fraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
           std::shared_ptr<SubPhrase> denominator, const EquationModel::Fraction& model);

  static std::shared_ptr<Fraction> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                          std::shared_ptr<SubPhrase> numerator,
                                          std::shared_ptr<SubPhrase> denominator,
                                          const EquationModel::Fraction& model);
  static std::shared_ptr<Fraction> fromModel(std::shared_ptr<TypesetScene> scene,
                                             const EquationModel::Fraction& model);
  // A new fraction's document node; the scene only converts the attribute.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                                       const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                                       bool pieceFraction);

  void draw(Graphics& graphics, bool onScreen) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  float barY = 0;  // centre line of the bar, down from the top
  // Room on each side of the bar, so that neighbours never touch it.
  float sideGap = 0;
};

// Numerator and denominator side by side with a slanted stroke between;
// baselineAligned puts both on the baseline with a steeper stroke. The piece
// flag is kept and saved; the skewed layout ignores it.
class SkewedFraction : public FractionBase {
public:
  SkewedFraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
                 std::shared_ptr<SubPhrase> denominator, const EquationModel::SkewedFraction& model);

  static std::shared_ptr<SkewedFraction> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                std::shared_ptr<SubPhrase> numerator,
                                                std::shared_ptr<SubPhrase> denominator,
                                                const EquationModel::SkewedFraction& model);
  static std::shared_ptr<SkewedFraction> fromModel(std::shared_ptr<TypesetScene> scene,
                                                   const EquationModel::SkewedFraction& model);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                                       const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                                       bool pieceFraction, bool baselineAligned);

  void draw(Graphics& graphics, bool onScreen) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  bool baselineAligned = false;
  double slantAngle = 45;  // degrees against the horizontal
};

}  // namespace EquationConstruct
