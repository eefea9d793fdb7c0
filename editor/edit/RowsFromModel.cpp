/*
 * Builds row phrases from the lines of a model. The list functions build line by line and leave
 * out a line that gives no row, so the result can be shorter than the list. For one line, readLine
 * turns its children into native data, and phraseChildren combines that with the constructs built
 * on the way into the chain a new phrase takes.
 */
#include "editor/edit/RowsFromModel.h"

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/PhraseFromModel.h"
#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace {

// Rows take the document's full size and nothing else; their runs keep the
// caret's attribute and their fragments' own.
TextAttribute rowAttribute() {
  TextAttribute attribute;
  SizeInfo size;
  size.typeSize = EquationModel::TypeSize_Full;
  attribute.setSizeInfo(size);
  return attribute;
}

// An empty row still holds one run, without characters, so a caret has somewhere to stand. That
// run takes the row's attribute, not the caret's.
std::shared_ptr<SubPhrase> emptyRow(const std::shared_ptr<TypesetScene>& scene, const TextAttribute& attribute) {
  auto run = makeText(scene, u"", attribute);
  return run ? SubPhrase::create(scene, attribute, {run}) : nullptr;
}

}  // namespace

std::vector<std::shared_ptr<SubPhrase>> rowsFromLineList(TypesetScene& scene, TextAttribute attribute,
                                                         const EquationModel::LineList& lines) {
  // Here rowAttribute is the helper above; in the longer overloads a parameter of that name hides
  // it.
  return rowsFromLineList(scene, std::move(attribute), lines, rowAttribute());
}

std::vector<std::shared_ptr<SubPhrase>> rowsFromLineList(TypesetScene& scene, TextAttribute attribute,
                                                         const EquationModel::LineList& lines,
                                                         const TextAttribute& rowAttribute) {
  std::vector<std::shared_ptr<SubPhrase>> rows;
  rows.reserve(static_cast<std::size_t>(lines.line_size()));
  // shared_from_this needs a scene that is already owned by a shared_ptr.
  for (const auto& line : lines.line())
    if (auto row = rowFromLineModel(scene.shared_from_this(), attribute, line, rowAttribute))
      rows.push_back(std::move(row));
  return rows;
}

std::shared_ptr<SubPhrase> rowFromLineModel(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            const EquationModel::Line& line) {
  return rowFromLineModel(std::move(scene), std::move(attribute), line, rowAttribute());
}

std::shared_ptr<SubPhrase> rowFromLineModel(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            const EquationModel::Line& line, const TextAttribute& rowAttribute) {
  if (!scene)
    return nullptr;
  // A blank line is still a row, so it keeps its place among the others.
  if (line.child_size() == 0)
    return emptyRow(scene, rowAttribute);
  std::vector<std::shared_ptr<View>> built;
  // Reading comes first because phraseChildren needs both results, the native data and the
  // constructs.
  const NativeData::Phrase read = NativeData::readLine(line.child(), constructBuilder(scene, built));
  auto children = phraseChildren(scene, read, built, attribute);
  // A line of which nothing could be read becomes an empty row instead of disappearing.
  if (children.empty())
    return emptyRow(scene, rowAttribute);
  return SubPhrase::create(scene, rowAttribute, std::move(children));
}

std::shared_ptr<View> constructFromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::View& view) {
  return EquationConstruct::readConstruct(std::move(scene), view);
}
