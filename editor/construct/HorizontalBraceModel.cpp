// Horizontal braces and brackets to and from the document's native data, and
// their view-state records.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

// Kind bytes for the view-state record. writeRecord gives both constructs the same structure, so
// this byte is what tells a brace from a bracket.
constexpr uint8_t kBraceKind = 28;
constexpr uint8_t kBracketKind = 37;

}  // namespace

// A missing slot leaves its field unset, which reads back as an empty phrase. The templates here
// have no explicit instantiations, so the members that use them have to stay in this source file.
template <class Message>
void HorizontalDelimiter::fillModel(Message& m) const {
  if (first)
    *m.mutable_mainslot() = first->phraseToModel();
  if (second)
    *m.mutable_smallslot() = second->phraseToModel();
  writeAttributeAndNudges(m, *this);
  m.set_smallslotisontop(smallSlotIsOnTop);
}

// The label is one script level smaller than the main slot; absent slot
// fields read as empty phrases.
template <class Kind, class Message>
std::shared_ptr<Kind> HorizontalDelimiter::makeFromModel(std::shared_ptr<TypesetScene> scene, const Message& m) {
  // No presence test is needed: protobuf returns a default message for an unset field.
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  // The scene and the attribute are copied for both slots and moved only in the final call. A null
  // slot is not caught here but passed on to create.
  auto label = viewFromModel(scene, scriptTextAttribute(attribute), m.smallslot());
  auto main = viewFromModel(scene, attribute, m.mainslot());
  // The main slot goes first although the label was built first. Both are phrase pointers, so a
  // swap would compile and put the label in the main slot.
  return Kind::create(std::move(scene), std::move(attribute), std::move(main), std::move(label), m);
}

// Copies the two phrases as given; the label's smaller script level is applied when makeFromModel
// builds the views, not here.
template <class Message>
Message HorizontalDelimiter::newModel(const TypesetScene& scene, const EquationModel::SubPhrase& mainSlot,
                                      const EquationModel::SubPhrase& smallSlot, bool onTop,
                                      const TextAttribute& attribute) {
  Message m;
  *m.mutable_mainslot() = mainSlot;
  *m.mutable_smallslot() = smallSlot;
  writeFreshAttributeAndNudges(m, scene, attribute);
  m.set_smallslotisontop(onTop);
  return m;
}

// The order is prologue, placement byte, delimiter run, main slot, label. The main slot comes
// before the label even when the label is on top, so a reader needs the placement byte to know
// their order on the page.
bool HorizontalDelimiter::writeRecord(ViewStateWriter& writer, uint8_t kind) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kind, *this, layoutPointSize);
  writer.writeByte(smallSlotIsOnTop ? 1 : 0);
  // A failure from here on returns false with the earlier bytes already written, and the parts
  // after the failing one are skipped.
  if (!writeDelimiterRuns(writer, *s, {&glyphRun}))
    return false;
  return writeSlotRecord(writer, first.get()) && writeSlotRecord(writer, second.get());
}

std::shared_ptr<HorizontalBrace> HorizontalBrace::fromModel(std::shared_ptr<TypesetScene> scene,
                                                            const EquationModel::HorizontalBrace& m) {
  return makeFromModel<HorizontalBrace>(std::move(scene), m);
}

std::shared_ptr<HorizontalBracket> HorizontalBracket::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                const EquationModel::HorizontalBracket& m) {
  return makeFromModel<HorizontalBracket>(std::move(scene), m);
}

// Fills a fresh message from the live slots and packs it into the caller's node, whose reference
// is returned.
EquationModel::View& HorizontalBrace::toModel(EquationModel::View& out) {
  EquationModel::HorizontalBrace m;
  fillModel(m);
  return packConstruct(out, EquationModel::ViewType_HorizontalBrace, m);
}

EquationModel::View& HorizontalBracket::toModel(EquationModel::View& out) {
  EquationModel::HorizontalBracket m;
  fillModel(m);
  return packConstruct(out, EquationModel::ViewType_HorizontalBracket, m);
}

EquationModel::View HorizontalBrace::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& mainSlot,
                                               const EquationModel::SubPhrase& smallSlot, bool onTop,
                                               const TextAttribute& attribute) {
  // The node is local, so it must be returned by value; returning a reference as toModel does
  // would leave it dangling.
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_HorizontalBrace,
                       newModel<EquationModel::HorizontalBrace>(scene, mainSlot, smallSlot, onTop, attribute));
}

// Like the brace's version, but both the view type and the message type change; the two must stay
// paired so the node can be unpacked as its type says.
EquationModel::View HorizontalBracket::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& mainSlot,
                                                 const EquationModel::SubPhrase& smallSlot, bool onTop,
                                                 const TextAttribute& attribute) {
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_HorizontalBracket,
                       newModel<EquationModel::HorizontalBracket>(scene, mainSlot, smallSlot, onTop, attribute));
}

bool HorizontalBrace::viewState(ViewStateWriter& writer) { return writeRecord(writer, kBraceKind); }

bool HorizontalBracket::viewState(ViewStateWriter& writer) { return writeRecord(writer, kBracketKind); }

}  // namespace EquationConstruct
