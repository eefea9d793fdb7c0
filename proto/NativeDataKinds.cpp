/*
 * Ties node kinds to message descriptors through their names in the schema. KindTable is filled
 * once, and both lookups read it: one by index, the other by scanning for the same descriptor
 * pointer.
 */
#include "proto/NativeDataKinds.h"

#include <array>
#include <string>

namespace NativeData {
namespace {

struct KindTable {
  std::array<const google::protobuf::Descriptor*, kKindCount> messages{};

  // ViewType_Text, for example, is looked up as EquationModel.Text. A number without an
  // enumerator, or a name without a message, leaves its slot null.
  KindTable() {
    const google::protobuf::EnumDescriptor* kinds = EquationModel::ViewType_descriptor();
    const google::protobuf::DescriptorPool* pool = kinds->file()->pool();
    const std::string prefix = "ViewType_";
    for (int i = 0; i < kKindCount; ++i) {
      const google::protobuf::EnumValueDescriptor* value = kinds->FindValueByNumber(i);
      if (value && value->name().rfind(prefix, 0) == 0)
        messages[size_t(i)] = pool->FindMessageTypeByName("EquationModel." + value->name().substr(prefix.size()));
    }
  }
};

const KindTable& table() {
  // Built on first use; C++ makes this initialisation thread-safe, and the table is const
  // afterwards.
  static const KindTable t;
  return t;
}

}  // namespace

const google::protobuf::Descriptor* messageOfKind(int kind) {
  if (kind < 0 || kind >= kKindCount)
    return nullptr;
  return table().messages[size_t(kind)];
}

std::optional<EquationModel::ViewType> kindOfMessage(const google::protobuf::Descriptor* message) {
  // Without this test a null argument could match an empty slot.
  if (!message)
    return std::nullopt;
  const auto& messages = table().messages;
  for (int i = 0; i < kKindCount; ++i)
    if (messages[size_t(i)] == message)
      return static_cast<EquationModel::ViewType>(i);
  return std::nullopt;
}

}  // namespace NativeData
