#pragma once

#include <memory>

#include "editor/construct/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// A numerator over a denominator with a bar between them; the piece form
// sits closer to the bar. Lays out with the display-style constants when the
// scene's layout mode is display, and relayouts when that mode changes.
class Fraction : public BinaryConstruct {
public:
  Fraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
           std::shared_ptr<SubPhrase> denominator, const EquationModel::Fraction& model);
  ~Fraction() override;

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

  bool initialize() override;
  void draw(Graphics& graphics, bool onScreen) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;

  std::shared_ptr<SubPhrase> numerator() const { return first; }
  std::shared_ptr<SubPhrase> denominator() const { return second; }

  float barY = 0;  // centre line of the bar, down from the top
  float ruleThickness = 0;
  bool pieceFraction = false;
  float layoutPointSize = 0;
};

// Numerator and denominator side by side with a slanted stroke between;
// baselineAligned puts both on the baseline with a steeper stroke.
class SkewedFraction : public BinaryConstruct {
public:
  SkewedFraction(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> numerator,
                 std::shared_ptr<SubPhrase> denominator, const EquationModel::SkewedFraction& model);
  ~SkewedFraction() override;

  static std::shared_ptr<SkewedFraction> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                std::shared_ptr<SubPhrase> numerator,
                                                std::shared_ptr<SubPhrase> denominator,
                                                const EquationModel::SkewedFraction& model);
  static std::shared_ptr<SkewedFraction> fromModel(std::shared_ptr<TypesetScene> scene,
                                                   const EquationModel::SkewedFraction& model);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& numerator,
                                       const EquationModel::SubPhrase& denominator, const TextAttribute& attribute,
                                       bool pieceFraction, bool baselineAligned);

  bool initialize() override;
  void draw(Graphics& graphics, bool onScreen) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;

  std::shared_ptr<SubPhrase> numerator() const { return first; }
  std::shared_ptr<SubPhrase> denominator() const { return second; }

  float ruleThickness = 0;
  bool pieceFraction = false;  // kept and saved; the skewed layout ignores it
  bool baselineAligned = false;
  double slantAngle = 45;  // degrees against the horizontal
  float layoutPointSize = 0;
};

}  // namespace EquationConstruct
