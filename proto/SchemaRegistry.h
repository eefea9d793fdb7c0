#pragma once
// The generated schemas register themselves with protobuf's generated pool
// when their object files are linked. Code that only looks messages up by
// name (typed frames, native-data readers) calls ensureLinked() so the linker
// keeps all three schemas in every program that uses this library.

namespace google::protobuf {
class FileDescriptor;
}

namespace SchemaRegistry {
void ensureLinked();

const google::protobuf::FileDescriptor* equationModelFile();     // "EquationModel.proto"
const google::protobuf::FileDescriptor* companionMessagesFile(); // "TarvequilloWexel.proto"
const google::protobuf::FileDescriptor* officeMessagesFile();    // "Tarvequillo.proto"
}  // namespace SchemaRegistry
