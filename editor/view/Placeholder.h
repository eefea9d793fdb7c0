#pragma once

#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// A phrase held as one unit: exactly the size of its slot, no drawing of its
// own. Only documents make it.
class Placeholder : public UnaryConstruct {
public:
  Placeholder(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot);
  ~Placeholder() override;

  static std::shared_ptr<Placeholder> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             std::shared_ptr<SubPhrase> slot);
  // Built with the model readers, in editor/construct (PlaceholderModel.cpp).
  static std::shared_ptr<Placeholder> fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::Placeholder& model);

  bool initialize() override;
  void draw(Graphics&, bool) override {}
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  // The point size of the last layout.
  float layoutPointSize = 0;
};

}  // namespace EquationConstruct
