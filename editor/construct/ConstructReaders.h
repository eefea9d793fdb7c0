#pragma once
// Building constructs from native data. Every construct family registers its
// readers, one per node kind, in ConstructReaderTable.cpp; the loaders (views
// from the document model, model insertion) find them there by the node's
// kind. A kind that no family has registered makes no construct: the phrase
// readers then skip the node as they skip any construct that cannot be made.

#include <cstddef>
#include <memory>
#include <utility>

#include "proto/NativeDataKinds.h"

class TypesetScene;

namespace EquationConstruct {

class Construct;

// Builds a construct from its node message. The message is already unpacked
// as the kind's message and accepted (maybe repaired) by
// NativeData::checkConstruct. Null when the construct cannot be made.
using ConstructReader = std::shared_ptr<Construct> (*)(std::shared_ptr<TypesetScene> scene,
                                                        const google::protobuf::Message& message);

struct ConstructReaderEntry {
  EquationModel::ViewType kind;
  ConstructReader read;
};

// The registrations, in ConstructReaderTable.cpp.
extern const ConstructReaderEntry constructReaderTable[];
extern const std::size_t constructReaderTableSize;

// Adapts a family's typed reader `fromModel(scene, const Message&)`, which
// returns a shared pointer to its construct, to the table's form:
//   {EquationModel::ViewType_Fraction, &readAs<EquationModel::Fraction, &Fraction::fromModel>},
// A family whose message stands for several classes passes its own chooser.
template <class Message, auto FromModel>
std::shared_ptr<Construct> readAs(std::shared_ptr<TypesetScene> scene, const google::protobuf::Message& message) {
  if (message.GetDescriptor() != Message::descriptor())
    return nullptr;
  return FromModel(std::move(scene), static_cast<const Message&>(message));
}

// The registered reader of `kind`; null for kinds that make no construct and
// for those no family has registered.
ConstructReader constructReader(int kind);

// The construct of one node: unpacks its content as the kind's message, lets
// NativeData::checkConstruct refuse or repair it, then calls the reader.
// Null when any of these fails.
std::shared_ptr<Construct> readConstruct(std::shared_ptr<TypesetScene> scene, const EquationModel::View& node);

// The same for a message a phrase reader has already unpacked and checked.
std::shared_ptr<Construct> readConstruct(std::shared_ptr<TypesetScene> scene, EquationModel::ViewType kind,
                                         const google::protobuf::Message& message);

// Replaces the reader of one kind for its lifetime: tests stand in a
// construct of their own where they need one of a family not built here.
class ScopedConstructReader {
public:
  ScopedConstructReader(EquationModel::ViewType kind, ConstructReader reader);
  ~ScopedConstructReader();
  ScopedConstructReader(const ScopedConstructReader&) = delete;
  ScopedConstructReader& operator=(const ScopedConstructReader&) = delete;

private:
  EquationModel::ViewType kind;
  ConstructReader previous;
};

}  // namespace EquationConstruct
