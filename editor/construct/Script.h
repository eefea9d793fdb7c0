#pragma once
// Scripts: a superscript, a subscript or both stacked, standing beside the
// element they belong to (after it, or before it for a prescript). A script
// is a member of its phrase, not a parent of its base; layout only looks at
// the neighbouring construct to tune its shifts.

#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// What the superscript and the subscript share: one slot and the prescript flag.
class OneSlotScript : public UnaryConstruct {
public:
  OneSlotScript(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> script,
                bool precede);

  // True for a prescript: the script belongs to the element after it.
  bool precede = false;
  float layoutPointSize = 0;
};

class Superscript : public OneSlotScript {
public:
  using OneSlotScript::OneSlotScript;

  static std::shared_ptr<Superscript> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> script, bool precede = false);
  static std::shared_ptr<Superscript> fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::Superscript& message);
  // A fresh document node (view type 32).
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool precede);

  bool initialize() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;
};

class Subscript : public OneSlotScript {
public:
  using OneSlotScript::OneSlotScript;

  static std::shared_ptr<Subscript> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           std::shared_ptr<SubPhrase> script, bool precede = false);
  static std::shared_ptr<Subscript> fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::Subscript& message);
  // A fresh document node (view type 33).
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute, bool precede);

  bool initialize() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;
  bool tucksUnderItalic() const override { return true; }
};

// First slot the superscript, second the subscript.
class Dualscript : public BinaryConstruct {
public:
  Dualscript(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> subscript,
             std::shared_ptr<SubPhrase> superscript, bool precede);

  static std::shared_ptr<Dualscript> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            std::shared_ptr<SubPhrase> subscript,
                                            std::shared_ptr<SubPhrase> superscript, bool precede = false);
  static std::shared_ptr<Dualscript> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::Dualscript& message);
  // A fresh document node (view type 34).
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& subscript,
                                       const EquationModel::SubPhrase& superscript, const TextAttribute& attribute,
                                       bool precede);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;
  bool tucksUnderItalic() const override { return true; }

  std::shared_ptr<SubPhrase> superscriptSlot() const { return first; }
  std::shared_ptr<SubPhrase> subscriptSlot() const { return second; }

  bool precede = false;
  float layoutPointSize = 0;
};

}  // namespace EquationConstruct
