// A Text as native data: the whole run from its own fragments, or a range
// from the laid-out fragments with their resolved fonts, colours and sizes.
#include <algorithm>

#include "editor/view/AttributeString.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/Utf16.h"

namespace {

// A missing size or an explicit point size counts as level 0. Otherwise typeSize 1 and 4 give
// level 1, typeSize 2 gives level 2, and other values give 0.
uint32_t scriptLevelOf(const TextAttribute& a) {
  if (!a.size || a.size->usePointSize)
    return 0;
  switch (a.size->typeSize) {
    case 1:
    case 4:
      return 1;
    case 2:
      return 2;
    default:
      return 0;
  }
}

// The text comes separately from the attributes, so that a caller can pass only the part of a
// fragment inside its range.
void addFragment(EquationModel::Text& m, const TypesetScene& scene, const std::u16string& text,
                 const TextAttribute& attribute, const std::vector<Embellishment>& marks) {
  auto* f = m.add_fragmentlist();
  f->set_content(utf16ToUtf8(text));
  *f->mutable_attribute() = TextAttribute::toModel(scene, attribute);
  for (auto& e : marks)
    *f->add_embellishment() = embellishmentToModel(e);
}

}  // namespace

int Text::scriptLevel() const { return static_cast<int>(scriptLevelOf(attribute)); }

// Works from the stored fragments, so a font, colour or size left unset is not filled in from the
// layout. Without a scene the result carries only the script level.
EquationModel::Text Text::fragmentsToModel() const {
  EquationModel::Text m;
  m.set_script_level(static_cast<uint32_t>(scriptLevel()));
  auto s = scene();
  if (!s)
    return m;
  for (auto& f : fragments)
    addFragment(m, *s, f.text.text(), f.attribute, f.embellishments);
  return m;
}

// The end is exclusive, and an empty or negative range gives a model with only the script level.
// For 3 to 6 over fragments of 4 and 5 clusters, the first adds substring(3, 1) and the second
// substring(0, 2).
EquationModel::Text Text::rangeToModel(int start, int end) const {
  EquationModel::Text m;
  m.set_script_level(static_cast<uint32_t>(scriptLevel()));
  auto s = scene();
  if (!s || start < 0 || end - 1 < start)
    return m;
  int before = 0;
  for (auto& f : layout->fragments()) {
    int n = static_cast<int>(f.text.count());
    int from = std::max(start, before), to = std::min(end, before + n);
    if (from < to)
      addFragment(m, *s, f.text.substring(from - before, to - from), f.attribute, f.embellishments);
    before += n;
    if (before >= end)
      break;
  }
  return m;
}

// Cuts like rangeToModel, but from the stored fragments, so defaults are not resolved into the
// result.
EquationModel::Text Text::fragmentRangeToModel(int start, int end) const {
  EquationModel::Text m;
  m.set_script_level(static_cast<uint32_t>(scriptLevel()));
  auto s = scene();
  if (!s || start < 0 || end - 1 < start)
    return m;
  int before = 0;
  for (auto& f : fragments) {
    int n = static_cast<int>(f.text.count());
    int from = std::max(start, before), to = std::min(end, before + n);
    if (from < to)
      addFragment(m, *s, f.text.substring(from - before, to - from), f.attribute, f.embellishments);
    before += n;
    if (before >= end)
      break;
  }
  return m;
}

// Packs the laid-out form, whereas toModel packs the stored one.
EquationModel::View Text::rangeToModelView(int start, int end) const {
  EquationModel::View v;
  v.set_view_type(EquationModel::ViewType_Text);
  v.mutable_content()->PackFrom(rangeToModel(start, end));
  return v;
}

EquationModel::View& Text::toModel(EquationModel::View& out) {
  out.set_view_type(EquationModel::ViewType_Text);
  out.mutable_content()->PackFrom(fragmentsToModel());
  return out;
}

// Needs no Text: the script level comes straight from the given attribute.
EquationModel::View makeTextModel(const TypesetScene& scene, const std::u16string& text,
                                  const TextAttribute& attribute) {
  EquationModel::Text m;
  m.set_script_level(scriptLevelOf(attribute));
  addFragment(m, scene, text, attribute, {});
  EquationModel::View v;
  v.set_view_type(EquationModel::ViewType_Text);
  v.mutable_content()->PackFrom(m);
  return v;
}

std::shared_ptr<Text> textFromModelView(std::shared_ptr<TypesetScene> scene, const google::protobuf::Any& content,
                                        TextAttribute attribute) {
  // A message with only default values also packs to no bytes and comes this way. The new empty
  // Text takes its attribute from the active caret, or a default one without a scene cursor; the
  // attribute passed in is not used.
  if (content.value().empty()) {
    TextAttribute a;
    if (scene && scene->sceneCursor()) {
      TextCursor c = scene->sceneCursor()->activePosition();
      a = c.attributeAtCursor();
    }
    return makeText(scene, u"", a);
  }
  EquationModel::Text m;
  // Fails when the content holds another message type or does not parse, so callers must expect
  // null.
  if (!content.UnpackTo(&m))
    return nullptr;
  return makeText(scene, m, std::move(attribute));
}
