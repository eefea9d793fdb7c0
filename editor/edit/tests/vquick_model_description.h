// A compact, readable form of document nodes for table-driven expectations:
// a phrase is "[...]" of its children, a run is its text in quotes ('ab', a
// script level after a caret: 'x'^1), a construct its message name with its
// non-zero numbers, its strings and its slots, e.g.
// "['' Fraction(child=['1'] child=['2']) '']".
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string>

#include "proto/EquationModel.pb.h"

namespace vquick_test {

// Turns a document node into a string by walking its protobuf descriptor and reflection data, so
// most message types need no code of their own. One function unpacks the payload of a View and the
// other prints the message, handing nested Views back to the first. That mutual recursion is why
// this declaration comes ahead of both bodies.
std::string describe(const EquationModel::View& view);

inline std::string describeMessage(const google::protobuf::Message& m) {
  using google::protobuf::FieldDescriptor;
  const auto* d = m.GetDescriptor();
  const auto* r = m.GetReflection();
  if (d->full_name() == "EquationModel.View")
    return describe(static_cast<const EquationModel::View&>(m));
  if (d->full_name() == "EquationModel.Text") {
    EquationModel::Text t;
    t.CopyFrom(m);
    std::string s;
    for (const auto& f : t.fragmentlist())
      s += f.content();
    return "'" + s + "'" + (t.script_level() ? "^" + std::to_string(t.script_level()) : "");
  }
  // Phrases and lines both print as bare brackets, so the two cannot be told apart in the result.
  const bool phrase = d->full_name() == "EquationModel.SubPhrase" || d->full_name() == "EquationModel.Line";
  std::string out = phrase ? "[" : d->name() + "(";
  bool first = true;
  auto add = [&](const std::string& part) {
    out += (first ? "" : " ") + part;
    first = false;
  };
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    const std::string& name = f->name();
    // These fields are dropped even when set, so nodes that differ only in them read the same.
    if (name == "attribute" || name == "nudgeX" || name == "nudgeY" || name == "child_id" || name == "line_number")
      continue;
    const std::string label = phrase ? "" : name + "=";
    if (f->is_repeated()) {
      // Each repeated message gets its own label, as in "child=['1'] child=['2']"; repeated
      // scalars print nothing.
      for (int k = 0; k < r->FieldSize(m, f); ++k)
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
          add(label + describeMessage(r->GetRepeatedMessage(m, f, k)));
      continue;
    }
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_MESSAGE:
      if (r->HasField(m, f))
        add(label + describeMessage(r->GetMessage(m, f)));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      if (r->GetUInt32(m, f))
        add(label + std::to_string(r->GetUInt32(m, f)));
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      if (r->GetBool(m, f))
        add(label + "true");
      break;
    case FieldDescriptor::CPPTYPE_STRING:
      if (!r->GetString(m, f).empty())
        add(label + r->GetString(m, f));
      break;
    // Singular enums, signed integers and floating-point numbers end up here, so a difference in
    // them does not show.
    default:
      break;
    }
  }
  return out + (phrase ? "]" : ")");
}

inline std::string describe(const EquationModel::View& view) {
  const auto& any = view.content();
  // Keeps what follows the last slash of the type URL; without a slash, rfind gives npos, adding 1
  // wraps to 0 and the whole string is used.
  const std::string typeName = any.type_url().substr(any.type_url().rfind('/') + 1);
  // A View without packed content finds no descriptor and is described by the name of its view
  // type instead.
  const auto* d = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
  if (!d)
    return EquationModel::ViewType_Name(view.view_type());
  // New() hands ownership to the caller, hence the unique_ptr. The generated factory yields the
  // compiled class, which the static_cast to View in describeMessage depends on.
  std::unique_ptr<google::protobuf::Message> m(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
  if (!any.UnpackTo(m.get()))
    return "?";
  return describeMessage(*m);
}

}  // namespace vquick_test
