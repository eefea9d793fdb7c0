#pragma once
// Rows for the model insertion: the lines of an inserted LineList become
// editable row phrases. A line is read up to its first failure (a construct
// that cannot be made, a text that does not unpack, a construct without a
// text after it) and keeps what came before.

#include <memory>
#include <vector>

#include "editor/view/TextAttribute.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;
class TypesetScene;
class View;

// One phrase per line that could be built, in line order. `attribute` is the
// attribute in effect at the caret; the runs take it, the rows get a default one.
std::vector<std::shared_ptr<SubPhrase>> rowsFromLineList(TypesetScene& scene, TextAttribute attribute,
                                                         const EquationModel::LineList& lines);

std::shared_ptr<SubPhrase> rowFromLineModel(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            const EquationModel::Line& line);

// As above, the rows getting `rowAttribute` instead: rows inserted beside the
// caret's row take its attribute, as rows made by a line break do, so a
// document read back gives the native data it was saved as.
std::vector<std::shared_ptr<SubPhrase>> rowsFromLineList(TypesetScene& scene, TextAttribute attribute,
                                                         const EquationModel::LineList& lines,
                                                         const TextAttribute& rowAttribute);
std::shared_ptr<SubPhrase> rowFromLineModel(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            const EquationModel::Line& line, const TextAttribute& rowAttribute);

// One construct child of a line, through the construct reader table.
std::shared_ptr<View> constructFromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::View& view);
