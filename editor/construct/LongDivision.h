/*
 * Declares the two forms of the sign and the function that picks one from a stored message. Each
 * form keeps the results of updateLayout in its public fields, which draw and viewState read back;
 * the constructors leave them at 0 until a layout has run. makeModel needs no instance and yields
 * only the document message.
 */
#pragma once
// The long-division sign: a stroked bracket left of the dividend and a bar
// over it, optionally with a quotient slot above the bar.

#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The form without a quotient: the slot of UnaryConstruct is the dividend, and the bar lies at the
// very top of the box.
class LongDivision final : public UnaryConstruct {
public:
  LongDivision(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> dividend,
               const EquationModel::LongDivision& message);
  static std::shared_ptr<LongDivision> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                              std::shared_ptr<SubPhrase> dividend,
                                              const EquationModel::LongDivision& message);
  static std::shared_ptr<LongDivision> fromModel(std::shared_ptr<TypesetScene> scene,
                                                 const EquationModel::LongDivision& message);
  // A fresh document node (view type 59) without a quotient.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& dividend,
                                       const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> dividend() const { return slot; }

  double ruleThickness = 0;
  // Horizontal offset of the bracket curve's control point. The curve itself reaches half of it,
  // 1.5 for the 3 that updateLayout stores.
  double bulge = 0;
  // Taken from the last updateLayout; viewState writes it into the record.
  float pointSize = 0;
};

// The form with a quotient: first is the dividend and second the quotient, although the quotient
// is on top. Slot records are written in that order too.
class LongDivisionWithUp final : public BinaryConstruct {
public:
  LongDivisionWithUp(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                     std::shared_ptr<SubPhrase> dividend, std::shared_ptr<SubPhrase> quotient,
                     const EquationModel::LongDivision& message);
  static std::shared_ptr<LongDivisionWithUp> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                    std::shared_ptr<SubPhrase> dividend,
                                                    std::shared_ptr<SubPhrase> quotient,
                                                    const EquationModel::LongDivision& message);
  static std::shared_ptr<LongDivisionWithUp> fromModel(std::shared_ptr<TypesetScene> scene,
                                                       const EquationModel::LongDivision& message);
  // A fresh document node (view type 59) with the quotient in smallSlot.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& dividend,
                                       const EquationModel::SubPhrase& quotient, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;
  // The quotient stands above the dividend.
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  // The dividend has nothing below it inside the sign, so from there this returns nextSibling().
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;

  std::shared_ptr<SubPhrase> dividend() const { return first; }
  std::shared_ptr<SubPhrase> quotient() const { return second; }

  double ruleThickness = 0;
  double bulge = 0;
  // Center of the bar, measured down from the top of the box, and the y where the bracket begins.
  // It moves down as the quotient grows taller.
  double lineY = 0;
  float pointSize = 0;
};

// Which of the two the message makes: a quotient slot makes LongDivisionWithUp.
std::shared_ptr<Construct> longDivisionFromModel(std::shared_ptr<TypesetScene> scene,
                                                 const EquationModel::LongDivision& message);

}  // namespace EquationConstruct
