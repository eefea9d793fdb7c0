/*
 * Looks up the reader for a node kind and runs it to build a construct. The registrations are
 * copied once into an array indexed by kind, which lookups read and ScopedConstructReader
 * overwrites for a while. A document node is unpacked and checked first, then takes the same path
 * as a message that was already unpacked.
 */
#include "editor/construct/ConstructReaders.h"

#include <array>
#include <cstddef>

#include "editor/view/Construct.h"
#include "proto/ConstructCheck.h"
#include "proto/NativeDataPacking.h"

namespace EquationConstruct {

namespace {

using ReaderSlots = std::array<ConstructReader, NativeData::kKindCount>;

// The table by kind; only kinds that make constructs can hold a reader.
ReaderSlots& readerSlots() {
  // Filled on first use. If a kind is listed twice, the later entry wins.
  static ReaderSlots slots = [] {
    ReaderSlots s{};
    for (std::size_t i = 0; i < constructReaderTableSize; ++i) {
      const auto& entry = constructReaderTable[i];
      if (NativeData::isConstructKind(entry.kind))
        s[static_cast<std::size_t>(entry.kind)] = entry.read;
    }
    return s;
  }();
  return slots;
}

}  // namespace

ConstructReader constructReader(int kind) {
  // Also guards the array index, so an arbitrary integer kind is answered with null.
  if (!NativeData::isConstructKind(kind))
    return nullptr;
  return readerSlots()[static_cast<std::size_t>(kind)];
}

std::shared_ptr<Construct> readConstruct(std::shared_ptr<TypesetScene> scene, const EquationModel::View& node) {
  if (!constructReader(node.view_type()))
    return nullptr;
  auto message = NativeData::unpack(node);
  if (!message || NativeData::checkConstruct(*message) == NativeData::ConstructCheck::Refused)
    return nullptr;
  return readConstruct(std::move(scene), node.view_type(), *message);
}

std::shared_ptr<Construct> readConstruct(std::shared_ptr<TypesetScene> scene, EquationModel::ViewType kind,
                                         const google::protobuf::Message& message) {
  // Readers downcast the message to their own type, so its descriptor must match the kind.
  const ConstructReader read = constructReader(kind);
  if (!read || !scene || message.GetDescriptor() != NativeData::messageOfKind(kind))
    return nullptr;
  return read(std::move(scene), message);
}

// The old reader is saved before the slot is overwritten. Nested replacements of one kind must end
// in reverse order, or the wrong reader is left behind.
ScopedConstructReader::ScopedConstructReader(EquationModel::ViewType k, ConstructReader reader)
    : kind(k), previous(constructReader(k)) {
  if (NativeData::isConstructKind(kind))
    readerSlots()[static_cast<std::size_t>(kind)] = reader;
}

ScopedConstructReader::~ScopedConstructReader() {
  if (NativeData::isConstructKind(kind))
    readerSlots()[static_cast<std::size_t>(kind)] = previous;
}

}  // namespace EquationConstruct
