/*
 * Makes two undoable edits: putting a built phrase into the text at the caret, and exchanging the
 * scene's global setting. The insertion moves the phrase's own runs and constructs into the target
 * phrase and moves them back on undo, restoring the run texts from copies taken during redo. Both
 * edits save the old state in redo(), so undo() has something to restore only after it.
 */
#include "editor/edit/PhraseModelCommands.h"

#include <vector>

#include "editor/edit/Cursor.h"
#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace Command {
namespace {

using Chain = std::vector<std::shared_ptr<View>>;

// Does nothing when the scene has no cursor, so the commands also work without one.
void placeCaret(const std::shared_ptr<Text>& run, uint32_t position) {
  auto scene = run ? run->scene() : nullptr;
  if (!scene || !scene->cursor())
    return;
  TextCursor c = makeTextCursor(run);
  c.setPosition(position, false);
  scene->cursor()->setPosition(c);
}

int length(const Text& run) { return static_cast<int>(run.textLength()); }

// The chain's members are linked weakly; whoever takes a chain out of its
// phrase keeps it alive through this list.
Chain chainFrom(const std::shared_ptr<EquationConstruct::Construct>& head) {
  Chain chain;
  for (auto c = head; c;) {
    chain.push_back(c);
    auto t = c->nextText();
    if (!t)
      break;
    chain.push_back(t);
    c = t->nextConstruct();
  }
  return chain;
}

// Detaches everything after `run` from its phrase; the head (or null) and
// the kept chain come back.
std::shared_ptr<EquationConstruct::Construct> detachAfter(const std::shared_ptr<SubPhrase>& phrase,
                                                         const std::shared_ptr<Text>& run, Chain& keep) {
  auto head = run->nextConstruct();
  if (!head)
    return nullptr;
  keep = chainFrom(head);
  phrase->detachFrom(head, true);
  return head;
}

class InsertPhraseModelCommand : public Command {
public:
  InsertPhraseModelCommand(const TextCursor& caret_, std::shared_ptr<SubPhrase> phrase_)
      : caret(caret_), position(caret_.position), phrase(std::move(phrase_)) {}

  void redo() override {
    auto run = caret.lockText();
    auto target = run ? run->enclosingPhrase() : nullptr;
    // A run with no construct after it has to be the last of its phrase; otherwise nothing is
    // changed and applied stays false, which makes undo() do nothing either.
    if (!phrase || !target || (!run->nextConstruct() && target->lastText() != run))
      return;
    whole = run->fragmentsToModel();
    auto first = phrase->firstText();
    if (!first)
      return;
    firstContent = first->fragmentsToModel();
    const int end = length(*run);
    const int at = std::min(static_cast<int>(position), end);
    // With "abcd" and the caret at 2, the tail is "cd" and the run keeps "ab". Inserting plain
    // "XY" then gives "abXY" and endPosition 4, and with the tail back "abXYcd" with the caret at
    // 4.
    EquationModel::Text tail = run->fragmentRangeToModel(at, end);
    if (at < end)
      run->removeRange(at, end);
    auto last = target->insertPhraseAfter(run, phrase);
    if (!last)
      return;
    endRun = last;
    endPosition = last->textLength();
    // Copied before the tail is added, so that undo() can strip the tail by setting this content
    // again.
    lastContent = last->fragmentsToModel();
    if (Text::modelTextLength(tail) > 0)
      last->insertModelText(tail, static_cast<int>(endPosition));
    applied = true;
    placeCaret(last, endPosition);
  }

  void undo() override {
    if (!applied)
      return;
    auto run = caret.lockText();
    auto target = run ? run->enclosingPhrase() : nullptr;
    auto last = endRun.lock();
    if (!target || !last || last->enclosingPhrase() != target)
      return;
    applied = false;
    Chain rest;
    Chain inserted;
    // The chain after the inserted part has to come off first: detaching after run takes
    // everything up to the phrase's end, and would otherwise take the old chain along with the
    // inserted one. When the insertion ended in run itself, there is no inserted chain to detach.
    auto restHead = detachAfter(target, last, rest);
    auto insertedHead = last != run ? detachAfter(target, run, inserted) : nullptr;
    if (last != run)
      last->setContent(lastContent);
    run->setContent(whole);
    if (restHead)
      target->attachChain(restHead, true);
    // The phrase gets its own first text and chain back, so that the next redo() can insert it
    // again.
    if (auto first = phrase->firstText()) {
      first->setContent(firstContent);
      if (insertedHead)
        phrase->attachChain(insertedHead, true);
    }
    placeCaret(run, position);
  }

private:
  TextCursor caret;
  uint32_t position;
  std::shared_ptr<SubPhrase> phrase;
  std::weak_ptr<Text> endRun;
  uint32_t endPosition = 0;
  EquationModel::Text whole;
  EquationModel::Text firstContent;
  EquationModel::Text lastContent;
  bool applied = false;
};

class UpdateGlobalSettingCommand : public Command {
public:
  UpdateGlobalSettingCommand(const std::shared_ptr<TypesetScene>& scene_, EquationModel::GlobalSetting next_)
      : scene(scene_), next(std::move(next_)) {}

  void redo() override {
    auto s = scene.lock();
    if (!s)
      return;
    // Read anew on each redo, so that undo() returns to the setting in force just before it.
    previous = s->typographySettings().setting();
    s->setGlobalSetting(next);
  }

  void undo() override {
    if (auto s = scene.lock())
      s->setGlobalSetting(previous);
  }

private:
  // The scene owns its undo history: a strong reference would keep it alive.
  std::weak_ptr<TypesetScene> scene;
  EquationModel::GlobalSetting next;
  EquationModel::GlobalSetting previous;
};

}  // namespace

std::unique_ptr<Command> makeInsertPhraseModelCommand(const TextCursor& caret, std::shared_ptr<SubPhrase> phrase) {
  if (!phrase || !caret.lockText())
    return nullptr;
  return std::make_unique<InsertPhraseModelCommand>(caret, std::move(phrase));
}

std::unique_ptr<Command> makeUpdateGlobalSettingCommand(std::shared_ptr<TypesetScene> scene,
                                                        const EquationModel::GlobalSetting& setting) {
  if (!scene)
    return nullptr;
  return std::make_unique<UpdateGlobalSettingCommand>(scene, setting);
}

}  // namespace Command
