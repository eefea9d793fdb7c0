#pragma once
// The kind of a native-data node (EquationModel::ViewType) and the message
// that a node of that kind carries: kind ViewType_X always carries message X.
// (Includes the generated schemas: see Schemas.h about X11 headers.)

#include "proto/Schemas.h"

#include <optional>

namespace NativeData {

inline constexpr int kKindCount = 64;

// The message carried by `kind`, or null for a value outside the enumeration.
const google::protobuf::Descriptor* messageOfKind(int kind);

// The kind whose message is `message`; none for the fifteen messages that
// never travel in a View (TextAttribute, Color, GlobalSetting, View itself...).
std::optional<EquationModel::ViewType> kindOfMessage(const google::protobuf::Descriptor* message);

// Kinds 4 to 35 and 37 to 63 make constructs; texts, phrases, lines, Null and
// documents do not.
constexpr bool isConstructKind(int kind) {
  return (kind >= EquationModel::ViewType_Placeholder && kind <= EquationModel::ViewType_UnderscriptedWord) ||
         (kind >= EquationModel::ViewType_Pile && kind <= EquationModel::ViewType_Box);
}

}  // namespace NativeData
