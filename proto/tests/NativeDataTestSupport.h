#pragma once
// Small builders shared by the native-data tests.
#include "proto/NativeDataPacking.h"

#include <string>

namespace testsupport {

inline EquationModel::Text text(const std::string& content) {
  EquationModel::Text t;
  t.add_fragmentlist()->set_content(content);
  return t;
}

inline EquationModel::View textView(const std::string& content) { return NativeData::packed(text(content)); }

inline EquationModel::View fractionView() {
  EquationModel::Fraction f;
  *f.add_child() = NativeData::emptyPhrase();
  *f.add_child() = NativeData::emptyPhrase();
  f.set_nudgex(0);
  f.set_nudgey(0);
  return NativeData::packed(f);
}

// A View whose kind names one message while its content holds another.
inline EquationModel::View mislabelled(EquationModel::ViewType kind, const google::protobuf::Message& content) {
  EquationModel::View v = NativeData::packed(content);
  v.set_view_type(kind);
  return v;
}

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list)
    s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace testsupport
