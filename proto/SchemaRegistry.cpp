/*
 * Reaches each schema's file descriptor through one of its generated classes; that reference makes
 * the linker keep the schema's object file.
 */
#include "proto/SchemaRegistry.h"

#include "proto/Schemas.h"

namespace SchemaRegistry {

void ensureLinked() {
  // The static initializer runs once, even with several threads calling.
  static const bool linked = [] {
    (void)equationModelFile();
    (void)companionMessagesFile();
    (void)officeMessagesFile();
    return true;
  }();
  (void)linked;
}

const google::protobuf::FileDescriptor* equationModelFile() {
  return EquationModel::View::descriptor()->file();
}

const google::protobuf::FileDescriptor* companionMessagesFile() {
  return TarvequilloWexel::Message::TWLColor::descriptor()->file();
}

const google::protobuf::FileDescriptor* officeMessagesFile() {
  return OvexIM::Node::Equation::descriptor()->file();
}

}  // namespace SchemaRegistry
