// The insert palette's actions on the core's scene.
#include "editor/frontend/VisualEquationEditorCore.h"

#include "editor/edit/Cursor.h"
#include "editor/frontend/MarkPaletteBuilders.h"
#include "editor/frontend/PaletteActions.h"
#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TextCursor.h"
#include "editor/view/TypesetScene.h"

namespace {

// A new construct with empty slots between two empty runs, at the caret, as
// one undo step (a selection is replaced within it).
void insertConstruct(TypesetScene &scene, UI::Cursor &cursor, const PaletteActions::ConstructAction &action)
{
    // Read before the insertion: the construct, its plain slots and the empty runs on both sides
    // all take the attribute in force at the caret at this moment.
    const TextAttribute caret = cursor.activePosition().attributeAtCursor();
    std::vector<EquationModel::SubPhrase> slots;
    slots.reserve(action.slots.size());
    for (PaletteActions::SlotKind kind : action.slots) {
        // Script slots get an attribute derived from the caret's, the others the caret's own. Each
        // slot becomes a phrase with one empty run, the state that moveCaretIntoInsertedConstruct
        // requires of a first slot before it enters it.
        const TextAttribute slotAttribute =
            kind == PaletteActions::SlotKind::Script ? scriptTextAttribute(caret) : caret;
        slots.push_back(makePhraseModel({makeTextModel(scene, u"", slotAttribute)}));
    }
    const EquationModel::View construct = action.build(scene, slots, caret);
    cursor.insertModel(
        makePhraseModelView({makeTextModel(scene, u"", caret), construct, makeTextModel(scene, u"", caret)}));
    if (action.syncAfterInsertion)
        scene.selectionTracker().sync(cursor);
}

} // namespace

void VisualEquationEditorCore::performAction(int action)
{
    const std::shared_ptr<TypesetScene> s = scene();
    if (!s || !s->cursor())
        return;
    UI::Cursor &cursor = *s->cursor();
    const TextCursor before = cursor.activePosition();
    // An id outside the range skips the lookups but still reaches the steps below, where an
    // unmoved caret makes the move into a construct a no-op.
    if (action >= 0 && action <= PaletteActions::lastAction) {
        // The lookups run in a fixed order and the first hit wins: a zero symbol or a null pointer
        // means that the id is not of that kind.
        if (const char16_t symbol = PaletteActions::symbolForAction(action)) {
            cursor.insertText(std::u16string(1, symbol));
            s->selectionTracker().sync(cursor);
        } else if (const PaletteActions::ConstructAction *construct = PaletteActions::constructForAction(action)) {
            insertConstruct(*s, cursor, *construct);
        } else if (const PaletteActions::MarkAction *mark = PaletteActions::markForAction(action)) {
            if (mark->clear)
                cursor.clearEmbellishments();
            else
                cursor.addEmbellishment(mark->code);
        }
    }
    const TextCursor after = cursor.activePosition();
    moveCaretIntoInsertedConstruct(before, after);
    s->selectionTracker().sync(cursor);
}

void VisualEquationEditorCore::moveCaretIntoInsertedConstruct(TextCursor before, TextCursor after)
{
    const std::shared_ptr<TypesetScene> s = scene();
    if (!s || !s->cursor())
        return;
    const std::shared_ptr<Text> first = before.lockText();
    const std::shared_ptr<Text> second = after.lockText();
    // The same run before and after means that the caret stayed in its text, so there is no new
    // construct to enter.
    if (!first || !second || first == second)
        return;
    const std::shared_ptr<SubPhrase> phrase = first->enclosingPhrase();
    // Both runs must lie in one phrase; a caret that ended up in another phrase is left where it
    // is.
    if (!phrase || phrase != second->enclosingPhrase())
        return;
    const std::shared_ptr<EquationConstruct::Construct> inserted = first->nextConstruct();
    if (!inserted)
        return;
    const std::shared_ptr<SubPhrase> slot = inserted->firstSlot();
    if (!slot)
        return;
    const std::shared_ptr<Text> start = slot->firstText();
    // Only an empty first slot is entered. One that already holds content leaves the caret where
    // the action put it.
    if (!start || !start->isEmptyText())
        return;
    s->cursor()->setPosition(textCursorAtStart(start));
}
