#pragma once
// Reading a phrase (the children of a SubPhrase or a Line) at the level of
// the native data: which entries make texts and constructs, and how the two
// readers recover from nodes they cannot use. The editor builds its nodes
// from the result; it never has to look at a skipped entry.
//
// Children alternate text, construct, text, ..., text. A construct that
// cannot be made (not a construct kind, content that does not unpack, data
// the construct refuses):
//  - in a slot, that entry and the text after it are skipped and reading
//    goes on; a text that fails after a construct that was made, or a
//    construct without a following text, turns the slot into one empty text;
//  - in a line, reading stops; the line keeps what came before.

#include "proto/NativeDataKinds.h"

#include <functional>
#include <memory>
#include <vector>

namespace NativeData {

struct PhraseConstruct {
  EquationModel::ViewType kind{};
  std::unique_ptr<google::protobuf::Message> message;  // the unpacked construct message
};

struct Phrase {
  std::vector<EquationModel::Text> texts;     // always one more than constructs
  std::vector<PhraseConstruct> constructs;    // constructs[i] stands between texts[i] and texts[i + 1]
};

// Decides whether a construct can be made from an unpacked node; it may
// adjust the message. The default accepts what checkConstruct does not refuse.
using ConstructFilter = std::function<bool(PhraseConstruct&)>;

using ViewList = google::protobuf::RepeatedPtrField<EquationModel::View>;

Phrase readSlot(const ViewList& children, const ConstructFilter& filter = {});
Phrase readLine(const ViewList& children, const ConstructFilter& filter = {});

// A text entry: a View of kind Text whose content is absent or has an empty
// type URL reads as an empty text; false when it is no text or does not unpack.
bool readTextEntry(const EquationModel::View& entry, EquationModel::Text* text);

}  // namespace NativeData
