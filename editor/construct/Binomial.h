#pragma once
// Two slots stacked one above the other without a rule: the binomial between
// stretched parentheses, and the limit stack (an operator word with its limit
// centred beneath it, no fences, no gap).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The character of a binomial fence name: "parenleft" U+0028, "parenright"
// U+0029, 0 for any other name.
uint16_t binomialFenceCharacter(std::string_view glyphName);

// What both stacks share: `first` is the upper slot, `second` the lower one;
// Up and Down move between them and leave the stack from its outer slots.
class UpperLowerStack : public BinaryConstruct {
public:
  UpperLowerStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upper,
                  std::shared_ptr<SubPhrase> lower);

  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;

  std::shared_ptr<SubPhrase> upperSlot() const { return first; }
  std::shared_ptr<SubPhrase> lowerSlot() const { return second; }

protected:
  // The two child entries (empty for a missing slot) and the attribute.
  template <class Message>
  void fillModel(Message& model) const;
};

// A binomial coefficient: the upper slot over the lower one between a left
// and a right parenthesis stretched to the stack's height, spaced by the
// math font's stack constants (display ones in the display layout mode).
class Binomial : public UpperLowerStack {
public:
  Binomial(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upper,
           std::shared_ptr<SubPhrase> lower);
  ~Binomial() override;

  static std::shared_ptr<Binomial> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                          std::shared_ptr<SubPhrase> upper, std::shared_ptr<SubPhrase> lower);
  // The fence names of the message are not read: a binomial always has
  // parentheses.
  static std::shared_ptr<Binomial> fromModel(std::shared_ptr<TypesetScene> scene,
                                             const EquationModel::Binomial& model);
  // A new binomial's document node; the scene only converts the attribute.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& upper,
                                       const EquationModel::SubPhrase& lower, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool onScreen) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  GlyphRun leftFence;
  GlyphRun rightFence;
  const std::string leftGlyphName = "parenleft";
  const std::string rightGlyphName = "parenright";
  float fencePointSize = 0;
  float leftFenceWidth = 0;
  float rightFenceWidth = 0;
};

// An operator word in the upper slot with its limit centred beneath it: the
// lower slot touches the upper one and the baseline is the upper slot's.
class LimitStack : public UpperLowerStack {
public:
  LimitStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> upper,
             std::shared_ptr<SubPhrase> lower);

  static std::shared_ptr<LimitStack> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            std::shared_ptr<SubPhrase> upper, std::shared_ptr<SubPhrase> lower);
  // Slots read from the message are one script level smaller than the
  // construct; a slot the message lacks is made empty at the full size.
  static std::shared_ptr<LimitStack> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::LimitStack& model);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& upper,
                                       const EquationModel::SubPhrase& lower, const TextAttribute& attribute);

  bool initialize() override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  float stackPointSize = 0;
};

}  // namespace EquationConstruct
