// Replay of the matrix: its style, alignment, justification and partition
// lines from the record, its fence runs and widths as recorded.

#include "editor/construct/Matrix.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/replay/ViewStateReplayValues.h"
#include "editor/view/SubPhrase.h"

using namespace EquationConstruct;

// Rebuilds the matrix through the editor's own Matrix::create. Bad counts or fence widths throw
// ReplayFailure before anything is built or left pending.
std::shared_ptr<View> replayMatrix(ReplayInput& in) {
  const ViewStateRecord& r = in.record;
  // The zero tests stand apart from the product test because 0 rows with 0 slots would satisfy the
  // product. A 2 by 3 matrix needs exactly six slots, and the four payload bytes are those read
  // below as indices 0 to 3.
  if (r.rowCount == 0 || r.columnCount == 0 || r.rowCount > Matrix::kMaxCount || r.columnCount > Matrix::kMaxCount ||
      in.slots.size() != size_t(r.rowCount) * r.columnCount || r.payload.size() < 4)
    throw ReplayFailure{"a matrix whose cells do not fill its rows and columns"};
  checkReplayNumbers({r.leftFenceWidth, r.rightFenceWidth});
  // Style, vertical alignment, justification, vertical justification.
  EquationModel::Matrix options;
  options.set_verticalalign(static_cast<EquationModel::VerticalAlignment>(r.payload[1]));
  options.set_horizontaljust(static_cast<EquationModel::HorizontalAlignment>(r.payload[2]));
  options.set_verticaljust(static_cast<EquationModel::VerticalAlignment>(r.payload[3]));
  for (uint8_t v : r.rowRules)
    options.add_rowpartitiontype(static_cast<EquationModel::PartitionLineStyle>(v));
  for (uint8_t v : r.columnRules)
    options.add_columnpartitiontypelist(static_cast<EquationModel::PartitionLineStyle>(v));
  // Has to come before create, since the new matrix asks for its recorded fence widths while it is
  // being built.
  in.pendMeasures({r.leftFenceWidth, r.rightFenceWidth});
  return Matrix::create(in.scene, in.attribute, in.slots, uint8_t(r.rowCount), uint8_t(r.columnCount), r.payload[0],
                        options);
}
