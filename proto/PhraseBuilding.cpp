/*
 * Fills a Text message and packs it into a View for a text node; a phrase is made by copying a
 * child list and then looking at its last child alone for the attribute.
 */
#include "proto/PhraseBuilding.h"

#include "proto/NativeDataPacking.h"
#include "proto/TextAttributeRules.h"

namespace NativeData {

EquationModel::View textNode(const std::string& utf8, const EquationModel::TextAttribute& attribute) {
  EquationModel::Text text;
  // Without a size the script level is left unset.
  if (attribute.has_style() && attribute.style().has_size())
    text.set_script_level(scriptLevelOf(attribute.style().size()));
  EquationModel::TextFragment* fragment = text.add_fragmentlist();
  fragment->set_content(utf8);
  *fragment->mutable_attribute() = attribute;
  return packed(text);
}

EquationModel::SubPhrase phraseOfViews(const google::protobuf::RepeatedPtrField<EquationModel::View>& children) {
  EquationModel::SubPhrase phrase;
  *phrase.mutable_child() = children;
  phrase.set_child_id(0);
  phrase.set_nudgex(0);
  phrase.set_nudgey(0);
  EquationModel::Text last;
  // The emptiness test comes first because it guards the index; a last child that does not unpack
  // as a text just leaves the attribute unset.
  if (!children.empty() && unpack(children[children.size() - 1], &last) && last.fragmentlist_size() > 0)
    *phrase.mutable_attribute() = last.fragmentlist(last.fragmentlist_size() - 1).attribute();
  return phrase;
}

}  // namespace NativeData
