/*
 * Moves messages into and out of the View envelope, using the kind table to keep view_type and the
 * packed type in agreement. pack finds the kind from the message, and unpack finds the message
 * type from the kind.
 */
#include "proto/NativeDataPacking.h"

#include <google/protobuf/message.h>

namespace NativeData {

bool pack(const google::protobuf::Message& node, EquationModel::View* view) {
  const auto kind = kindOfMessage(node.GetDescriptor());
  if (!kind)
    return false;
  view->set_view_type(*kind);
  view->mutable_content()->PackFrom(node);
  return true;
}

EquationModel::View packed(const google::protobuf::Message& node) {
  EquationModel::View view;
  // The result is not looked at: a message without a kind comes back as an empty View.
  pack(node, &view);
  return view;
}

std::unique_ptr<google::protobuf::Message> unpack(const EquationModel::View& view) {
  const google::protobuf::Descriptor* descriptor = messageOfKind(view.view_type());
  if (!descriptor)
    return nullptr;
  const std::string& url = view.content().type_url();
  const std::string& name = descriptor->full_name();
  // A slash must stand right before the name, so a URL ending in /OtherEquationModel.Text does not
  // pass for EquationModel.Text. The size test keeps that index in range.
  if (url.size() <= name.size() || url.compare(url.size() - name.size(), name.size(), name) != 0 ||
      url[url.size() - name.size() - 1] != '/')
    return nullptr;
  const google::protobuf::Message* prototype =
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
  // The factory keeps the prototype; New makes a separate message that the caller owns.
  std::unique_ptr<google::protobuf::Message> message(prototype->New());
  if (!message->ParseFromString(view.content().value()))
    return nullptr;
  return message;
}

EquationModel::SubPhrase emptyPhrase() {
  EquationModel::SubPhrase phrase;
  *phrase.add_child() = textView();
  return phrase;
}

EquationModel::View textView(const EquationModel::Text& text) { return packed(text); }

}  // namespace NativeData
