/*
 * Turns an alternating child list into parallel lists of texts and constructs. Both public readers
 * run the same loop and differ only in the recovery mode passed to it. Each construct goes through
 * makeConstruct and each text through readTextEntry before either is stored.
 */
#include "proto/PhraseReader.h"

#include "proto/ConstructCheck.h"
#include "proto/NativeDataPacking.h"

namespace NativeData {
namespace {

enum class Recovery { SkipPair, StopReading };

bool makeConstruct(const EquationModel::View& entry, const ConstructFilter& filter, PhraseConstruct* out) {
  if (!isConstructKind(entry.view_type()))
    return false;
  out->kind = entry.view_type();
  out->message = unpack(entry);
  if (!out->message)
    return false;
  // A given filter replaces checkConstruct; it does not run in addition to it.
  return filter ? filter(*out) : checkConstruct(*out->message) != ConstructCheck::Refused;
}

Phrase oneEmptyText() {
  Phrase p;
  p.texts.emplace_back();
  return p;
}

Phrase readPhrase(const ViewList& children, const ConstructFilter& filter, Recovery recovery) {
  Phrase phrase;
  phrase.texts.emplace_back();
  // An unusable first text gives one empty text in both modes, so a line too loses all that
  // follows.
  if (children.empty() || !readTextEntry(children[0], &phrase.texts.front()))
    return oneEmptyText();

  for (int i = 1; i < children.size(); i += 2) {
    PhraseConstruct construct;
    if (!makeConstruct(children[i], filter, &construct)) {
      if (recovery == Recovery::StopReading)
        break;
      // With T0, bad C1, T2, C3, T4 the result is T0, C3, T4.
      continue;
    }
    EquationModel::Text text;
    const bool textRead = i + 1 < children.size() && readTextEntry(children[i + 1], &text);
    if (!textRead) {
      if (recovery == Recovery::StopReading)
        break;
      return oneEmptyText();
    }
    // Stored only once both are read, which keeps texts one longer than constructs.
    phrase.constructs.push_back(std::move(construct));
    phrase.texts.push_back(std::move(text));
  }
  return phrase;
}

}  // namespace

bool readTextEntry(const EquationModel::View& entry, EquationModel::Text* text) {
  if (entry.view_type() != EquationModel::ViewType_Text)
    return false;
  if (entry.content().type_url().empty()) {
    // The caller's message may hold earlier content.
    text->Clear();
    return true;
  }
  return unpack(entry, text);
}

Phrase readSlot(const ViewList& children, const ConstructFilter& filter) {
  return readPhrase(children, filter, Recovery::SkipPair);
}

Phrase readLine(const ViewList& children, const ConstructFilter& filter) {
  return readPhrase(children, filter, Recovery::StopReading);
}

}  // namespace NativeData
