#include "editor/view/Fragment.h"

#include "proto/Schemas.h"
#include "proto/TextAttributeRules.h"

#include <unicode/ustring.h>

namespace {

// Invalid UTF-8 gives an empty text.
std::u16string utf16OfUtf8(const std::string& utf8) {
  if (utf8.empty())
    return {};
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), int32_t(utf8.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    return {};
  std::u16string out(size_t(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, nullptr, utf8.data(), int32_t(utf8.size()), &status);
  return U_SUCCESS(status) ? out : std::u16string();
}

}  // namespace

Embellishment embellishmentFromModel(const EquationModel::Embellishment& m) {
  Embellishment e;
  e.code = uint8_t(NativeData::markCodeOfType(int(m.type())));
  e.nudgeX = m.has_nudgex() ? int16_t(uint16_t(uint32_t(m.nudgex()))) : 0;
  e.nudgeY = m.has_nudgey() ? int16_t(uint16_t(uint32_t(m.nudgey()))) : 0;
  return e;
}

EquationModel::Embellishment embellishmentToModel(const Embellishment& e) {
  EquationModel::Embellishment m;
  m.set_type(EquationModel::EmbellishmentType(NativeData::typeOfMarkCode(e.code)));
  m.set_nudgex(e.nudgeX);
  m.set_nudgey(e.nudgeY);
  return m;
}

std::list<Fragment> fragmentsFromModel(const EquationModel::Text& text) {
  std::list<Fragment> fragments;
  for (const auto& f : text.fragmentlist()) {
    Fragment fragment{GraphemeString(utf16OfUtf8(f.content())),
                      TextAttribute::fromModel(f.has_attribute() ? f.attribute() : EquationModel::TextAttribute()),
                      {},
                      false};
    for (const auto& e : f.embellishment())
      fragment.embellishments.push_back(embellishmentFromModel(e));
    fragments.push_back(std::move(fragment));
  }
  return fragments;
}
