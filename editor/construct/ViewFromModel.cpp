/*
 * Turns stored phrases and construct nodes into live views. For a phrase, viewFromModel settles
 * the attribute and lets readSlot walk the child nodes. While it walks, readSlot calls back the
 * filter from constructBuilder, which collects the constructs it makes in a separate list, and the
 * texts come back in the phrase that was read. phraseChildren then weaves both lists into one row
 * of children, and an empty result is replaced by a single empty run.
 */
#include "editor/construct/ViewFromModel.h"

#include "editor/construct/ConstructReaders.h"
#include "editor/construct/PhraseFromModel.h"
#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "proto/ConstructCheck.h"
#include "proto/PhraseReader.h"

namespace {

std::shared_ptr<SubPhrase> phraseOfOneEmptyText(const std::shared_ptr<TypesetScene>& scene,
                                                const TextAttribute& attribute) {
  auto run = makeText(scene, u"", attribute);
  return run ? SubPhrase::create(scene, attribute, {run}) : nullptr;
}

}  // namespace

NativeData::ConstructFilter constructBuilder(const std::shared_ptr<TypesetScene>& scene,
                                            std::vector<std::shared_ptr<View>>& built) {
  // The filter holds references to the scene pointer and to the list, so it must not outlive
  // either of them.
  return [&scene, &built](NativeData::PhraseConstruct& node) {
    // The check comes before the reader, so refused content never gets as far as building a view.
    if (!node.message || NativeData::checkConstruct(*node.message) == NativeData::ConstructCheck::Refused)
      return false;
    auto construct = EquationConstruct::readConstruct(scene, node.kind, *node.message);
    if (!construct)
      return false;
    built.push_back(std::move(construct));
    return true;
  };
}

std::shared_ptr<Text> textFromPhraseEntry(const std::shared_ptr<TypesetScene>& scene, const EquationModel::Text& text,
                                          const TextAttribute& attribute) {
  // Zero bytes means that no field of the message carries a value.
  if (text.ByteSizeLong() == 0) {
    // An empty run continues what the caret types; before the scene has a
    // cursor, the phrase's own attribute stands in.
    TextAttribute at = attribute;
    if (auto* cursor = scene->sceneCursor(); cursor && cursor->activePosition().lockText())
      at = cursor->activePosition().attributeAtCursor();
    return makeText(scene, u"", at);
  }
  return makeText(scene, text, attribute);
}

std::vector<std::shared_ptr<View>> phraseChildren(const std::shared_ptr<TypesetScene>& scene,
                                                  const NativeData::Phrase& phrase,
                                                  std::vector<std::shared_ptr<View>>& built,
                                                  const TextAttribute& attribute) {
  // The readers may have made one construct more than they kept (a line that
  // stops at a construct with no text after it).
  built.resize(phrase.constructs.size());
  std::vector<std::shared_ptr<View>> children;
  children.reserve(phrase.texts.size() + built.size());
  // Construct i follows text i: texts A and B with one construct K give A, K, B.
  for (std::size_t i = 0; i < phrase.texts.size(); ++i) {
    auto run = textFromPhraseEntry(scene, phrase.texts[i], attribute);
    // One unreadable text gives up the whole list, constructs included; the caller takes the empty
    // list as its sign to fall back to an empty run.
    if (!run)
      return {};
    children.push_back(std::move(run));
    if (i < built.size())
      children.push_back(built[i]);
  }
  return children;
}

std::shared_ptr<SubPhrase> viewFromModel(std::shared_ptr<TypesetScene> scene, TextAttribute inherited,
                                         const EquationModel::SubPhrase& phrase) {
  if (!scene)
    return nullptr;
  // The inherited attribute is moved from only when the message brings none of its own.
  const TextAttribute attribute =
      phrase.has_attribute() ? TextAttribute::fromModel(phrase.attribute()) : std::move(inherited);
  if (phrase.child_size() == 0)
    return phraseOfOneEmptyText(scene, attribute);
  std::vector<std::shared_ptr<View>> built;
  // This call fills `built` as a side effect, so it has to come before phraseChildren.
  const NativeData::Phrase read = NativeData::readSlot(phrase.child(), constructBuilder(scene, built));
  auto children = phraseChildren(scene, read, built, attribute);
  if (children.empty())
    return phraseOfOneEmptyText(scene, attribute);
  return SubPhrase::create(scene, attribute, std::move(children));
}

std::shared_ptr<View> viewKindFromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::View& view) {
  return EquationConstruct::readConstruct(std::move(scene), view);
}
