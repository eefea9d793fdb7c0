// Matrices to and from the document's native data.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Matrix.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// Any number outside the range from Bracket to Paren, as a document may carry, falls back to
// NoBorder.
int32_t styleOrNoBorder(int32_t style) {
  return style >= EquationModel::Bracket && style <= EquationModel::Paren ? style : EquationModel::NoBorder;
}

}  // namespace

EquationModel::View& Matrix::toModel(EquationModel::View& out) {
  EquationModel::Matrix m;
  // Cells are written row by row with no index of their own, so a null cell still writes an empty
  // phrase; skipping it would shift every later cell by one place.
  for (const auto& cell : slotList)
    *m.add_child() = cell ? cell->phraseToModel() : EquationModel::SubPhrase();
  m.set_row_count(rows);
  m.set_column_count(columns);
  m.set_style(static_cast<EquationModel::MatrixStyle>(style));
  writeAttributeAndNudges(m, *this);
  m.set_verticalalign(static_cast<EquationModel::VerticalAlignment>(verticalAlign));
  m.set_horizontaljust(static_cast<EquationModel::HorizontalAlignment>(horizontalJust));
  m.set_verticaljust(static_cast<EquationModel::VerticalAlignment>(verticalJust));
  for (uint8_t v : rowPartitions)
    m.add_rowpartitiontype(static_cast<EquationModel::PartitionLineStyle>(v));
  for (uint8_t v : columnPartitions)
    m.add_columnpartitiontypelist(static_cast<EquationModel::PartitionLineStyle>(v));
  return packConstruct(out, EquationModel::ViewType_Matrix, m);
}

std::shared_ptr<Matrix> Matrix::fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Matrix& m) {
  // The matrix's attribute is passed to the loading of each cell, so it can be moved into create
  // only after the loop.
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::vector<std::shared_ptr<SubPhrase>> cells;
  cells.reserve(static_cast<size_t>(m.child_size()));
  for (const auto& child : m.child())
    cells.push_back(viewFromModel(scene, attribute, child));
  // Only the low eight bits of each count are kept, so a stored 258 reads as 2.
  const auto rows = static_cast<uint8_t>(m.row_count() & 0xFFu);
  const auto columns = static_cast<uint8_t>(m.column_count() & 0xFFu);
  return create(std::move(scene), std::move(attribute), std::move(cells), rows, columns, styleOrNoBorder(m.style()),
                m);
}

// Builds the model of a new matrix without making a view. The cells are copied in the order given,
// which must be row by row to match the slot numbering. No partition entries are written, so both
// lists start empty; insertRowAt and insertColumnAt clamp their positions for such short lists.
EquationModel::View Matrix::makeModel(const TypesetScene& scene, const std::vector<EquationModel::SubPhrase>& cells,
                                      uint8_t rows, uint8_t columns, int32_t style, const TextAttribute& attribute) {
  EquationModel::Matrix m;
  for (const auto& cell : cells)
    *m.add_child() = cell;
  m.set_row_count(rows);
  m.set_column_count(columns);
  m.set_style(static_cast<EquationModel::MatrixStyle>(styleOrNoBorder(style)));
  writeFreshAttributeAndNudges(m, scene, attribute);
  m.set_verticalalign(EquationModel::AlignmentWithBaselineOfCenterLine);
  m.set_horizontaljust(EquationModel::Centered);
  m.set_verticaljust(EquationModel::AlignmentWithBaselineOfCenterLine);
  // The local is filled and returned by value, so the caller gets its own copy.
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Matrix, m);
}

}  // namespace EquationConstruct
