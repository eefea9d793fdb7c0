// The cursor's clipboard: copy and cut write the selection as native data,
// paste reads native data first and hands plain text to the scene's LaTeX
// parse hook.
#include "editor/edit/Cursor.h"
#include "editor/view/Error.h"
#include "editor/view/Fragment.h"
#include "editor/view/SceneClipboard.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "proto/NativeDataReader.h"
#include "proto/PhraseReader.h"

namespace UI {

bool Cursor::putSelectionOnClipboard() {
  auto s = scene();
  EquationModel::View view;
  view.set_view_type(EquationModel::ViewType_Null);
  if (!s || !s->clipboard || !selectionToModel(view))
    return false;
  const std::string bytes = view.SerializeAsString();
  return !bytes.empty() && s->clipboard->setNativeData(bytes);
}

void Cursor::copy() { putSelectionOnClipboard(); }

void Cursor::cut() {
  if (putSelectionOnClipboard())
    deleteBackward();
}

void Cursor::paste() {
  auto s = scene();
  if (!s || !s->clipboard)
    return;
  // Native data wins; an empty payload under our type counts as none.
  std::string bytes;
  if (s->clipboard->nativeData(bytes)) {
    pasteNativeData(bytes);
    return;
  }
  std::u16string text;
  if (s->clipboard->text(text))
    pasteText(text);
}

bool Cursor::pasteNativeData(const std::string& bytes) {
  if (bytes.empty())
    return false;
  EquationModel::View view;
  if (!NativeData::parseNativeData(bytes, view))
    return false;
  return insertModel(view);
}

void Cursor::pasteText(const std::u16string& text) {
  auto s = scene();
  if (!s || text.empty())
    return;
  if (!s->latexParser) {
    insertString(text);
    return;
  }
  TextAttribute attribute = TypesetScene::defaultAttribute();
  if (auto run = active.lockText())
    attribute = run->attributeAt(int(active.position));
  std::weak_ptr<TypesetScene> weak = s;
  s->latexParser(*s, text, attribute, [weak, text, attribute](bool ok, Error error, EquationModel::View view) {
    auto alive = weak.lock();
    if (!alive || !alive->cursor())
      return;
    alive->cursor()->pasteParsed(ok, error, view, text, attribute);
    alive->syncSelection();
    alive->refresh();
  });
}

// What the parser made of pasted text goes in as a model only when it is
// richer than the text itself: an answer that gives back one plain run in
// the caret's style, or a single construct, is typed as the text (so quick
// input sees it as typing); a failed or unusable answer types the text too.
void Cursor::pasteParsed(bool ok, const Error& error, const EquationModel::View& view, const std::u16string& pasted,
                         const TextAttribute& caretAttribute) {
  const auto typed = [&] { insertString(pasted); };
  // A reply is outside data too: it is checked like the clipboard's.
  if (!ok || error.code != Error::Success || !NativeData::checkNativeData(view))
    return typed();
  if (view.view_type() == EquationModel::ViewType_SubPhrase) {
    EquationModel::SubPhrase phrase;
    if (!view.content().UnpackTo(&phrase))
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
  if (!insertModel(view))
    typed();
}

}  // namespace UI
