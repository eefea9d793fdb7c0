#include "editor/frontend/NativeClipboard.h"

#include "editor/edit/Cursor.h"
#include "editor/view/Fragment.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "proto/NativeDataReader.h"
#include "proto/PhraseReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QByteArray selectionNativeData(TypesetScene &scene)
{
    UI::Cursor *cursor = scene.cursor();
    EquationModel::View view;
    view.set_view_type(EquationModel::ViewType_Null);
    if (!cursor || !cursor->selectionToModel(view))
        return {};
    const std::string bytes = view.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

bool copySelectionToClipboard(TypesetScene &scene)
{
    const QByteArray bytes = selectionNativeData(scene);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (bytes.isEmpty() || !clipboard)
        return false;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(nativeDataMimeType), bytes);
    clipboard->setMimeData(mime);
    return true;
}

bool cutSelectionToClipboard(TypesetScene &scene)
{
    if (!copySelectionToClipboard(scene))
        return false;
    scene.cursor()->deleteBackward();
    return true;
}

void pasteFromClipboard(TypesetScene &scene)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return;
    const QString native = QString::fromLatin1(nativeDataMimeType);
    // An empty payload under our type counts as none: the text is pasted.
    if (mime->hasFormat(native) && !mime->data(native).isEmpty()) {
        pasteNativeData(scene, mime->data(native));
        return;
    }
    if (mime->hasText())
        pasteText(scene, mime->text());
}

bool pasteNativeData(TypesetScene &scene, const QByteArray &bytes)
{
    UI::Cursor *cursor = scene.cursor();
    if (!cursor || bytes.isEmpty())
        return false;
    EquationModel::View view;
    if (!NativeData::parseNativeData(std::string_view(bytes.constData(), size_t(bytes.size())), view))
        return false;
    return cursor->insertModel(view);
}

namespace {

// What the parser made of pasted text goes in as a model only when it is
// richer than the text itself: an answer that gives back one plain run in
// the caret's style, or a single construct, is typed as the text (so quick
// input sees it as typing); a failed or unusable answer types the text too.
void insertParsed(UI::Cursor &cursor, bool ok, const EquationModel::View &model, const std::u16string &plain,
                  const TextAttribute &caretAttribute)
{
    const auto typed = [&] { cursor.insertString(plain); };
    if (!ok || !NativeData::checkNativeData(model))
        return typed();
    if (model.view_type() == EquationModel::ViewType_SubPhrase) {
        EquationModel::SubPhrase phrase;
        if (!model.content().UnpackTo(&phrase))
            return typed();
        if (phrase.child_size() == 1) {
            EquationModel::Text text;
            if (phrase.child(0).view_type() != EquationModel::ViewType_Text ||
                !NativeData::readTextEntry(phrase.child(0), &text))
                return typed();
            const std::list<Fragment> runs = fragmentsFromModel(text);
            if (runs.size() == 1 && runs.front().attribute == caretAttribute)
                return typed();
        }
    }
    if (!cursor.insertModel(model))
        typed();
}

} // namespace

void pasteText(TypesetScene &scene, const QString &text)
{
    UI::Cursor *cursor = scene.cursor();
    if (!cursor || text.isEmpty())
        return;
    const std::u16string plain = text.toStdU16String();
    if (!scene.latexParser) {
        cursor->insertString(plain);
        return;
    }
    TextAttribute attribute = TypesetScene::defaultAttribute();
    if (auto run = cursor->activePosition().lockText())
        attribute = run->attributeAt(int(cursor->activePosition().position));
    std::weak_ptr<TypesetScene> weak = scene.weak_from_this();
    scene.latexParser(scene, plain, attribute,
                      [weak, plain, attribute](bool ok, std::string, EquationModel::View model) {
        auto s = weak.lock();
        if (!s || !s->cursor())
            return;
        // A reply is outside data too: it is checked like the clipboard's.
        insertParsed(*s->cursor(), ok, model, plain, attribute);
        s->syncSelection();
        s->refresh();
    });
}
