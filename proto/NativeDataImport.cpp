/*
 * Decides what a piece of native data inserts and which settings come with it, from the messages
 * alone. planInsert may first peel a one-line document down to its content; planTopLevel then
 * matches the view's kind to the one plan member it fills. Callers must look at kind before
 * reading a member, since content that does not unpack leaves it at Nothing.
 */
#include "proto/NativeDataImport.h"

#include "proto/NativeDataPacking.h"
#include "proto/PhraseReader.h"

namespace NativeData {
namespace {

InsertPlan planTopLevel(const EquationModel::View& root) {
  InsertPlan plan;
  switch (root.view_type()) {
  case EquationModel::ViewType_Text:
    // kind is set only after the read succeeds, so a failed read reports Nothing whatever the
    // member holds by then.
    if (readTextEntry(root, &plan.text))
      plan.kind = InsertKind::Text;
    break;
  case EquationModel::ViewType_SubPhrase:
    if (unpack(root, &plan.phrase))
      plan.kind = InsertKind::Phrase;
    break;
  case EquationModel::ViewType_LineList:
    if (unpack(root, &plan.lines))
      plan.kind = InsertKind::Lines;
    break;
  default:
    break;  // any other top-level kind is ignored
  }
  return plan;
}

}  // namespace

InsertPlan planInsert(const EquationModel::View& root, bool documentImport) {
  EquationModel::LineList document;
  // Documents with no line or several lines, and roots that do not unpack as a LineList, go to
  // planTopLevel as they are.
  if (documentImport && unpack(root, &document) && document.line_size() == 1) {
    const EquationModel::Line& line = document.line(0);
    if (line.child_size() == 1)
      return planTopLevel(line.child(0));
    InsertPlan plan;
    if (line.child_size() == 0) {
      plan.kind = InsertKind::Text;  // an empty line inserts an empty text
      return plan;
    }
    // Several children travel on as a phrase without an attribute of its own.
    *plan.phrase.mutable_child() = line.child();
    plan.phrase.set_child_id(0);
    plan.kind = InsertKind::Phrase;
    return plan;
  }
  return planTopLevel(root);
}

std::optional<PileSettings> pileSettingsOf(const EquationModel::LineList& lines) {
  // nullopt means the lines are no pile, while a result with empty members means a pile that hands
  // over no values. For a pile with horizontal alignment 7 and nudgeX 65535, the alignment stays
  // empty and nudgeX becomes -1.
  if (!lines.has_ispile() || !lines.ispile())
    return std::nullopt;
  PileSettings s;
  if (lines.has_horizontalalignment() && lines.horizontalalignment() >= 1 && lines.horizontalalignment() <= 5)
    s.horizontalAlignment = lines.horizontalalignment();
  if (lines.has_verticalalignment() && lines.verticalalignment() >= 0 && lines.verticalalignment() <= 3)
    s.verticalAlignment = lines.verticalalignment();
  if (lines.has_nudgex())
    s.nudgeX = nudgeFromWire(lines.nudgex());
  if (lines.has_nudgey())
    s.nudgeY = nudgeFromWire(lines.nudgey());
  return s;
}

EquationModel::HorizontalAlignment documentHorizontalAlignment(int value) {
  return value >= 1 && value <= 5 ? static_cast<EquationModel::HorizontalAlignment>(value) : EquationModel::Centered;
}

// Zero is a valid value here, unlike for the horizontal alignment, where it gives Centered.
EquationModel::VerticalAlignment documentVerticalAlignment(int value) {
  return value >= 0 && value <= 3 ? static_cast<EquationModel::VerticalAlignment>(value)
                                  : EquationModel::AlignmentWithBaselineOfCenterLine;
}

}  // namespace NativeData
