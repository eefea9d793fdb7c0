#include "proto/NativeDataImport.h"

#include "proto/NativeDataPacking.h"
#include "proto/PhraseReader.h"

namespace NativeData {
namespace {

InsertPlan planTopLevel(const EquationModel::View& root) {
  InsertPlan plan;
  switch (root.view_type()) {
  case EquationModel::ViewType_Text:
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

}  // namespace NativeData
