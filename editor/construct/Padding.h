#pragma once
// A fixed horizontal space without a slot; its length does not scale with
// the point size.

#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

class Padding : public TerminalConstruct {
public:
  Padding(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, double length);

  static std::shared_ptr<Padding> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                         double length);
  static std::shared_ptr<Padding> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Padding& model);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  double length = 0;
  float paddingPointSize = 0;  // the default size of its view-state record
};

}  // namespace EquationConstruct
