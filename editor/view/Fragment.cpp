#include "editor/view/Fragment.h"

#include "editor/view/EditorFontSet.h"
#include "editor/view/FunctionNames.h"
#include "editor/view/OwnFontScan.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "proto/Schemas.h"
#include "proto/TextAttributeRules.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <optional>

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

// The face a fragment asks for without naming a family: what pasted LaTeX
// asks for where the caret has no font. None when it names a family or asks
// for no face.
std::optional<NativeData::FontStyleRequest> faceWithoutFamily(const EquationModel::TextAttribute& m) {
  if (!m.has_font() || !m.font().familyname().empty())
    return std::nullopt;
  const auto& font = m.font();
  return font.version() >= 2 ? std::optional(NativeData::styleOfFont(font)) : NativeData::styleOfName(font.stylename());
}

// Whether the editor's own fonts set each character italic, as its layout
// picks them: a function name upright, Latin and Greek letters and the space
// italic, everything else upright.
std::vector<bool> italicInOwnFonts(const GraphemeString& text) {
  int longest = 0;
  for (auto name : kFunctionNames)
    longest = std::max(longest, static_cast<int>(name.size()));
  const auto isName = [](const std::u16string& candidate) {
    return std::find(kFunctionNames.begin(), kFunctionNames.end(), candidate) != kFunctionNames.end();
  };
  std::vector<bool> italic;
  const int n = static_cast<int>(text.count());
  while (static_cast<int>(italic.size()) < n) {
    const int i = static_cast<int>(italic.size());
    if (const int matched = functionNameLengthAt(text, i, longest, isName); matched > 0) {
      italic.insert(italic.end(), static_cast<size_t>(matched), false);
      continue;
    }
    const uint32_t cls = ownFontClass(text.cluster(i));
    italic.push_back(cls >= 1 && cls <= 3);
  }
  return italic;
}

// A fragment whose face names no family keeps that face only on the
// characters the editor's own fonts would set otherwise (\mathit{2}, \mathrm{x},
// \Gamma, anything bold), in the family those fonts stand for; the others go
// back to the editor's own fonts, so that a function name, the math font's
// symbols and what is typed after them are set as if typed.
void appendInEditorFaces(Fragment fragment, const NativeData::FontStyleRequest& wanted, std::list<Fragment>& out) {
  const bool bold = wanted.weight >= 600;
  const bool italic = wanted.slant != NativeData::Slant::Upright;
  const gfx::Slant slant = wanted.slant == NativeData::Slant::Italic    ? gfx::Slant::Italic
                           : wanted.slant == NativeData::Slant::Oblique ? gfx::Slant::Oblique
                                                                        : gfx::Slant::Upright;
  TextAttribute own = fragment.attribute;
  own.font.reset();
  own.hasFont = false;
  const std::vector<bool> ownItalic = italicInOwnFonts(fragment.text);
  if (!bold && std::find(ownItalic.begin(), ownItalic.end(), !italic) == ownItalic.end()) {
    out.push_back(Fragment{std::move(fragment.text), own, std::move(fragment.embellishments), false});
    return;
  }
  TextAttribute faced = own;
  if (auto typeface = systemFontManager().matchFamilyStyle(
          kEditorTextFamily, gfx::FontStyle{int(wanted.weight), int(wanted.width), slant})) {
    faced.font = std::make_shared<gfx::Font>(std::move(typeface));
    faced.hasFont = true;
  }
  size_t start = 0;
  while (start < ownItalic.size()) {
    const bool keepsFace = bold || ownItalic[start] != italic;
    size_t end = start + 1;
    while (end < ownItalic.size() && (bold || ownItalic[end] != italic) == keepsFace)
      ++end;
    out.push_back(Fragment{GraphemeString(fragment.text.substring(start, end - start)), keepsFace ? faced : own,
                           fragment.embellishments, false});
    start = end;
  }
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
    const EquationModel::TextAttribute& attribute = f.has_attribute() ? f.attribute() : EquationModel::TextAttribute();
    Fragment fragment{GraphemeString(utf16OfUtf8(f.content())), TextAttribute::fromModel(attribute), {}, false};
    for (const auto& e : f.embellishment())
      fragment.embellishments.push_back(embellishmentFromModel(e));
    if (const auto wanted = faceWithoutFamily(attribute); wanted && fragment.text.count() > 0)
      appendInEditorFaces(std::move(fragment), *wanted, fragments);
    else
      fragments.push_back(std::move(fragment));
  }
  return fragments;
}
