#include "proto/SchemaRegistry.h"

// Generated headers only here: no X11 headers may come before them (X11
// defines None, Bold and others as macros, which are enumerators here).
#include "proto/EquationModel.pb.h"
#include "proto/Tarvequillo.pb.h"
#include "proto/TarvequilloWexel.pb.h"

namespace SchemaRegistry {

void ensureLinked() {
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
