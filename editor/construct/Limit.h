#pragma once
// Limits: the word "lim" in the text font over a row holding a variable
// slot, a rightwards arrow and a target slot; and the limit-style stacks,
// small slots centred above and/or below a full-size main slot at the
// document's limit spacings and the math font's limit gaps. None of them
// has context-menu entries of its own.

#include <array>
#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

class Limit : public BinaryConstruct {
public:
  // First slot the variable, second the target.
  Limit(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> variable,
        std::shared_ptr<SubPhrase> target);

  static std::shared_ptr<Limit> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                       std::shared_ptr<SubPhrase> variable, std::shared_ptr<SubPhrase> target);
  static std::shared_ptr<Limit> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Limit& m);
  // A fresh node (view type 27).
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& variable,
                                       const EquationModel::SubPhrase& target, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> variable() const { return first; }
  std::shared_ptr<SubPhrase> target() const { return second; }

  // Left edge of "lim", left edge and baseline of the arrow.
  double limX = 0;
  double arrowX = 0;
  double arrowBaseline = 0;
  float layoutPointSize = 0;
  float limAdvance = 0;
  // Ink bounds of "l", "i", "m": top, bottom, left, right each.
  std::array<float, 12> limGlyphBounds{};
  float arrowAdvance = 0;
  // top, bottom, left, right.
  std::array<float, 4> arrowBounds{};

private:
  void measure(const TypesetScene& scene);
};

class LimitStyleStackWithSuper : public BinaryConstruct {
public:
  // First slot the main slot, second the slot above.
  LimitStyleStackWithSuper(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                           std::shared_ptr<SubPhrase> main, std::shared_ptr<SubPhrase> upper, bool allowSubscript);

  static std::shared_ptr<LimitStyleStackWithSuper> create(std::shared_ptr<TypesetScene> scene,
                                                          TextAttribute attribute, std::shared_ptr<SubPhrase> main,
                                                          std::shared_ptr<SubPhrase> upper, bool allowSubscript);
  static std::shared_ptr<LimitStyleStackWithSuper> fromModel(std::shared_ptr<TypesetScene> scene,
                                                             const EquationModel::LimitStyleStackWithSuper& m);
  // A fresh node (view type 55).
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& main,
                                       const EquationModel::SubPhrase& upper, const TextAttribute& attribute);

  bool initialize() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> mainSlot() const { return first; }
  std::shared_ptr<SubPhrase> upperSlot() const { return second; }

  bool allowSubscript = true;
  float layoutPointSize = 0;
};

class LimitStyleStackWithSub : public BinaryConstruct {
public:
  // First slot the main slot, second the slot below.
  LimitStyleStackWithSub(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                         std::shared_ptr<SubPhrase> main, std::shared_ptr<SubPhrase> lower, bool allowSuperscript);

  static std::shared_ptr<LimitStyleStackWithSub> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                        std::shared_ptr<SubPhrase> main,
                                                        std::shared_ptr<SubPhrase> lower, bool allowSuperscript);
  static std::shared_ptr<LimitStyleStackWithSub> fromModel(std::shared_ptr<TypesetScene> scene,
                                                           const EquationModel::LimitStyleStackWithSub& m);
  // A fresh node (view type 54).
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& main,
                                       const EquationModel::SubPhrase& lower, const TextAttribute& attribute);

  bool initialize() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> mainSlot() const { return first; }
  std::shared_ptr<SubPhrase> lowerSlot() const { return second; }

  bool allowSuperscript = true;
  float layoutPointSize = 0;
};

class LimitStyleStackWithSubAndSuper : public NaryConstruct {
public:
  // Slots: 0 the main slot, 1 the slot below, 2 the slot above.
  LimitStyleStackWithSubAndSuper(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                 std::shared_ptr<SubPhrase> main, std::shared_ptr<SubPhrase> lower,
                                 std::shared_ptr<SubPhrase> upper);

  static std::shared_ptr<LimitStyleStackWithSubAndSuper> create(std::shared_ptr<TypesetScene> scene,
                                                                TextAttribute attribute,
                                                                std::shared_ptr<SubPhrase> main,
                                                                std::shared_ptr<SubPhrase> lower,
                                                                std::shared_ptr<SubPhrase> upper);
  static std::shared_ptr<LimitStyleStackWithSubAndSuper> fromModel(
      std::shared_ptr<TypesetScene> scene, const EquationModel::LimitStyleStackWithSubAndSuper& m);
  // A fresh node (view type 56): the slot below before the slot above.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& main,
                                       const EquationModel::SubPhrase& lower, const EquationModel::SubPhrase& upper,
                                       const TextAttribute& attribute);

  bool initialize() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> mainSlot() const { return slotAt(0); }
  std::shared_ptr<SubPhrase> lowerSlot() const { return slotAt(1); }
  std::shared_ptr<SubPhrase> upperSlot() const { return slotAt(2); }

  float layoutPointSize = 0;

private:
  std::shared_ptr<SubPhrase> slotAt(size_t i) const { return i < slotList.size() ? slotList[i] : nullptr; }
};

}  // namespace EquationConstruct
