// The core's document operations: stored documents and native data in, undo.
#include "editor/frontend/VisualEquationEditorCore.h"

#include "editor/edit/Cursor.h"
#include "editor/view/CommandStack.h"
#include "editor/view/TypesetScene.h"
#include "proto/NativeDataPacking.h"
#include "proto/NativeDataReader.h"

#include <string_view>

namespace {

bool parseOutsideBytes(const std::vector<uint8_t> &bytes, EquationModel::View &view)
{
    if (bytes.empty())
        return false;
    const std::string_view wire(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return bool(NativeData::parseNativeData(wire, view));
}

// A one-line document goes in as its line's content, so it joins the caret's
// row. Into an empty editor, a setting other than the scene's keeps the whole
// list: inserting the content alone would lose the document's type sizes and
// spacing. An editor that holds something keeps its own setting.
EquationModel::View documentInsertion(const EquationModel::View &view, const TypesetScene &scene)
{
    if (view.view_type() != EquationModel::ViewType_LineList)
        return view;
    EquationModel::LineList list;
    if (!view.content().UnpackTo(&list))
        return {};
    if (list.line_size() != 1)
        return view;
    if (list.has_globalsetting() && scene.isEmpty() &&
        list.globalsetting().SerializeAsString() != scene.typographySettings().setting().SerializeAsString())
        return view;
    const EquationModel::Line &line = list.line(0);
    if (line.child_size() == 1)
        return line.child(0);
    EquationModel::SubPhrase phrase;
    *phrase.mutable_child() = line.child();
    return NativeData::packed(phrase);
}

bool insertAtCaret(TypesetScene &scene, const EquationModel::View &view)
{
    if (!scene.cursor())
        return false;
    const bool inserted = scene.cursor()->insertModel(view);
    scene.syncSelection();
    return inserted;
}

} // namespace

void VisualEquationEditorCore::loadDocument(const std::vector<uint8_t> &bytes)
{
    std::shared_ptr<TypesetScene> s = scene();
    EquationModel::View view;
    if (!s || !parseOutsideBytes(bytes, view))
        return;
    const EquationModel::View insertion = documentInsertion(view, *s);
    if (insertion.ByteSizeLong() > 0)
        insertAtCaret(*s, insertion);
}

void VisualEquationEditorCore::insertModelData(const std::vector<uint8_t> &bytes)
{
    std::shared_ptr<TypesetScene> s = scene();
    EquationModel::View view;
    if (s && parseOutsideBytes(bytes, view))
        insertAtCaret(*s, view);
}

bool VisualEquationEditorCore::canUndo() const
{
    std::shared_ptr<TypesetScene> s = scene();
    return s && s->commandStack().canUndo();
}

void VisualEquationEditorCore::undo()
{
    std::shared_ptr<TypesetScene> s = scene();
    if (!s || !s->commandStack().canUndo())
        return;
    s->commandStack().undo();
    s->syncSelection();
}
