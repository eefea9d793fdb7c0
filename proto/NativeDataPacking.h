#pragma once
// Packing a node's message into the View envelope and unpacking it again.
// Packing sets view_type to the message's kind and content to an Any with the
// type URL "type.googleapis.com/<full name>". Unpacking succeeds only when the
// content holds the message that view_type names.

#include "proto/NativeDataKinds.h"

#include <memory>

namespace NativeData {

// Wraps `node` (one of the 64 node messages) into `view`. False, with `view`
// untouched, for a message that has no kind.
bool pack(const google::protobuf::Message& node, EquationModel::View* view);

// The same, for callers that know their message is a node.
EquationModel::View packed(const google::protobuf::Message& node);

// A new message of the kind that `view` names, parsed from its content; null
// when the kind is unknown, the type URL names another message, or the bytes
// do not parse (truncated, wrong wire types, invalid UTF-8).
std::unique_ptr<google::protobuf::Message> unpack(const EquationModel::View& view);

// Typed form: true when `view` is of M's kind and its content parses as M.
template <class M>
bool unpack(const EquationModel::View& view, M* out) {
  const auto kind = kindOfMessage(M::descriptor());
  return kind && view.view_type() == *kind && view.content().UnpackTo(out);
}

// A phrase that holds one empty text: what a missing slot becomes.
EquationModel::SubPhrase emptyPhrase();

// A View of kind Text holding `text`.
EquationModel::View textView(const EquationModel::Text& text = {});

// Offsets travel sign-extended to int32; the editor keeps their low 16 bits.
constexpr std::int16_t nudgeFromWire(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

}  // namespace NativeData
