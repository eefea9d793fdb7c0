// A pile from its document node: the rows through the phrase loader.
#include "editor/construct/ViewFromModel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

std::shared_ptr<Pile> Pile::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Pile& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::vector<std::shared_ptr<SubPhrase>> rows;
  rows.reserve(static_cast<size_t>(m.child_size()));
  // A row that fails to load stays null, so that create refuses the Pile.
  for (const auto& child : m.child())
    rows.push_back(viewFromModel(scene, attribute, child));
  const auto count = static_cast<uint8_t>(m.row_count() & 0xFF);
  return create(std::move(scene), std::move(attribute), std::move(rows), count, m);
}

}  // namespace EquationConstruct
