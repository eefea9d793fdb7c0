// Fences to and from the document's native data.
#include <optional>
#include <unordered_map>

#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Fence.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// Works for each fence message because they share the child field. A message without a child gives
// null content, which is passed on to create unchanged.
template <class Message>
std::shared_ptr<SubPhrase> contentFromModel(const std::shared_ptr<TypesetScene>& scene,
                                            const TextAttribute& attribute, const Message& m) {
  return m.has_child() ? viewFromModel(scene, attribute, m.child()) : nullptr;
}

// A null slot leaves the child field unset, which contentFromModel reads back as null.
template <class Message>
void writeContent(Message& m, const std::shared_ptr<SubPhrase>& slot) {
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
}

// The fence code of a one-sided fence's name: the code whose name it is.
template <std::string (*NameOf)(uint16_t)>
std::optional<uint16_t> fenceCodeOf(const std::string& name, uint16_t whiteSquareCode) {
  // Tries the codes in order and returns the first whose name matches: for "bracketleft", code 0
  // yields "parenleft", then code 1 matches. Code 0 stands for the parenthesis, which the name
  // functions reach only by default. The white square code is a parameter because it differs
  // between the sides.
  for (uint16_t code : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(3), uint16_t(4), uint16_t(5), uint16_t(6),
                        uint16_t(7), whiteSquareCode})
    if (NameOf(code) == name)
      return code;
  // Reached for a name that this side does not have, such as "parenright" looked up among the left
  // names.
  return std::nullopt;
}

using PairMaker = std::shared_ptr<PartitionBox> (*)(std::shared_ptr<TypesetScene>, TextAttribute,
                                                    std::shared_ptr<SubPhrase>);

// Gives every pair class the same signature. Each create returns a pointer to its own class, and
// function pointers with different return types could not share one table.
template <class Kind>
std::shared_ptr<PartitionBox> pairOf(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                     std::shared_ptr<SubPhrase> content) {
  return Kind::create(std::move(scene), std::move(attribute), std::move(content));
}

}  // namespace

// Paired fences: the class is chosen by the left name alone; the class fixes
// the right one.
std::shared_ptr<PartitionBox> PartitionBox::fromModel(std::shared_ptr<TypesetScene> scene,
                                                      const EquationModel::Group& m) {
  // The keys view string literals, which last for the whole program. A new pair class needs an
  // entry here, or fromModel returns null for documents that contain it.
  static const std::unordered_map<std::string_view, PairMaker> kinds = {
      {"parenleft", &pairOf<ParenGroup>},
      {"bracketleft", &pairOf<BracketGroup>},
      {"bar", &pairOf<BarGroup>},
      {"uni2016", &pairOf<NormGroup>},
      {"uni2308", &pairOf<CeilGroup>},
      {"uni230A", &pairOf<FloorGroup>},
      {"braceleft", &pairOf<BraceGroup>},
      {"uni27E8", &pairOf<AngleBracketGroup>},
      {"uni27E6", &pairOf<DoubleBracketGroup>},
  };
  // The message's right name is not looked at: a Group with "parenleft" and "bracketright" loads
  // as ParenGroup and is written back with "parenright".
  const auto kind = kinds.find(m.left_glyph_name());
  if (kind == kinds.end())
    return nullptr;
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // The content is built while scene and attribute are still intact; both are moved away in the
  // next statement.
  auto content = contentFromModel(scene, attribute, m);
  return kind->second(std::move(scene), std::move(attribute), std::move(content));
}

EquationModel::View& PartitionBox::toModel(EquationModel::View& out) {
  EquationModel::Group m;
  writeContent(m, slot);
  // These are the names the class was constructed with, so a loaded fence writes its class's pair
  // and not necessarily the right name that was read.
  m.set_left_glyph_name(leftGlyphName);
  m.set_right_glyph_name(rightGlyphName);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Group, m);
}

// The names are not checked. A left name missing from the table in fromModel makes a node that
// fromModel turns down.
EquationModel::View PartitionBox::makeModel(const TypesetScene& scene, const std::string& left,
                                            const std::string& right, const EquationModel::SubPhrase& child,
                                            const TextAttribute& attribute) {
  EquationModel::Group m;
  *m.mutable_child() = child;
  m.set_left_glyph_name(left);
  m.set_right_glyph_name(right);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  // packConstruct returns a reference, so returning by value copies the view before the local goes
  // out of scope.
  return packConstruct(out, EquationModel::ViewType_Group, m);
}

// Intervals: any names, kept as read; an absent field is an absent side and
// an absent side is written back as an absent field.
std::shared_ptr<Interval> Interval::fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::Interval& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto content = contentFromModel(scene, attribute, m);
  // An absent field and a present but empty one both become the empty name, so the two cannot be
  // told apart after loading.
  return create(std::move(scene), std::move(attribute), m.has_left_glyph_name() ? m.left_glyph_name() : "",
                m.has_right_glyph_name() ? m.right_glyph_name() : "", std::move(content));
}

EquationModel::View& Interval::toModel(EquationModel::View& out) {
  EquationModel::Interval m;
  writeContent(m, slot);
  // Only a name with text is written, so a field that was present but empty in the document comes
  // back absent.
  if (!leftGlyphName.empty())
    m.set_left_glyph_name(leftGlyphName);
  if (!rightGlyphName.empty())
    m.set_right_glyph_name(rightGlyphName);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_Interval, m);
}

EquationModel::View Interval::makeModel(const TypesetScene& scene, const std::string& left, const std::string& right,
                                        const EquationModel::SubPhrase& child, const TextAttribute& attribute) {
  EquationModel::Interval m;
  *m.mutable_child() = child;
  // Both fields are set here even when the name is empty, unlike in toModel; fromModel reads
  // either form as an absent side.
  m.set_left_glyph_name(left);
  m.set_right_glyph_name(right);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_Interval, m);
}

// One-sided fences.
std::shared_ptr<LeftSingleGroup> LeftSingleGroup::fromModel(std::shared_ptr<TypesetScene> scene,
                                                            const EquationModel::LeftSingleGroup& m) {
  // The name is checked before any content is built, so a refused message costs no work on its
  // child.
  const auto code = fenceCodeOf<&leftFenceGlyphName>(m.left_glyph_name(), 0x27E6);
  if (!code)
    return nullptr;
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto content = contentFromModel(scene, attribute, m);
  // The constructor maps the code back to a name. Since the code was chosen by comparing names,
  // glyphName equals the name that was read, and toModel writes the same one.
  return create(std::move(scene), std::move(attribute), *code, std::move(content));
}

std::shared_ptr<RightSingleGroup> RightSingleGroup::fromModel(std::shared_ptr<TypesetScene> scene,
                                                              const EquationModel::RightSingleGroup& m) {
  // Same path as the left side, but with the right names and the right white square code; a left
  // name such as "parenleft" gives null.
  const auto code = fenceCodeOf<&rightFenceGlyphName>(m.right_glyph_name(), 0x27E7);
  if (!code)
    return nullptr;
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  auto content = contentFromModel(scene, attribute, m);
  return create(std::move(scene), std::move(attribute), *code, std::move(content));
}

// The numeric code does not appear in the document; the glyph name alone identifies the delimiter
// when it is loaded again.
EquationModel::View& LeftSingleGroup::toModel(EquationModel::View& out) {
  EquationModel::LeftSingleGroup m;
  writeContent(m, slot);
  m.set_left_glyph_name(glyphName);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_LeftSingleGroup, m);
}

// Mirrors the left version but fills the right name field, the one RightSingleGroup::fromModel
// searches by.
EquationModel::View& RightSingleGroup::toModel(EquationModel::View& out) {
  EquationModel::RightSingleGroup m;
  writeContent(m, slot);
  m.set_right_glyph_name(glyphName);
  writeAttributeAndNudges(m, *this);
  return packConstruct(out, EquationModel::ViewType_RightSingleGroup, m);
}

// Stores the name unchecked, so a caller must pass one that leftFenceGlyphName can return, or the
// node cannot be loaded again. The attribute comes from the arguments because there is no live
// construct to take it from.
EquationModel::View LeftSingleGroup::makeModel(const TypesetScene& scene, const std::string& name,
                                               const EquationModel::SubPhrase& child,
                                               const TextAttribute& attribute) {
  EquationModel::LeftSingleGroup m;
  *m.mutable_child() = child;
  m.set_left_glyph_name(name);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_LeftSingleGroup, m);
}

// The name must be one that rightFenceGlyphName returns, for the same reason as on the left.
EquationModel::View RightSingleGroup::makeModel(const TypesetScene& scene, const std::string& name,
                                                const EquationModel::SubPhrase& child,
                                                const TextAttribute& attribute) {
  EquationModel::RightSingleGroup m;
  *m.mutable_child() = child;
  m.set_right_glyph_name(name);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_RightSingleGroup, m);
}

}  // namespace EquationConstruct
