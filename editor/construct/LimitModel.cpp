// Limits and limit-style stacks to the document's native data.
#include "editor/construct/ConstructModelFields.h"
#include "editor/construct/Limit.h"
#include "editor/view/SubPhrase.h"

namespace EquationConstruct {

namespace {

// The null check here comes too late to keep a field absent, because the caller's mutable_ call
// has already created it. That is why the toModel methods test each slot before they call this.
void writeSlot(EquationModel::SubPhrase* field, const std::shared_ptr<SubPhrase>& slot) {
  if (slot)
    *field = slot->phraseToModel();
}

// A stack writes doubleUnderbar false whatever it was loaded with.
template <class Message>
void writeStackFields(Message& m, const View& stack) {
  // Message is deduced from the argument, so one body serves the three stack messages, which share
  // these setters but are separate generated types.
  m.set_doubleunderbar(false);
  writeAttributeAndNudges(m, stack);
}

}  // namespace

// Unlike the stacks, a limit sets its attribute directly and sets no nudges here. A slot that is
// null leaves its field unset, which fromModel reads back as a null slot.
EquationModel::View& Limit::toModel(EquationModel::View& out) {
  EquationModel::Limit m;
  if (first)
    writeSlot(m.mutable_var(), first);
  if (second)
    writeSlot(m.mutable_to(), second);
  // The attribute can only be converted with a scene; once the scene is gone the limit is still
  // packed, but without an attribute.
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  return packConstruct(out, EquationModel::ViewType_Limit, m);
}

EquationModel::View& LimitStyleStackWithSuper::toModel(EquationModel::View& out) {
  EquationModel::LimitStyleStackWithSuper m;
  if (first)
    writeSlot(m.mutable_mainchild(), first);
  if (second)
    writeSlot(m.mutable_super_script(), second);
  // The flag is carried through unchanged from create or fromModel, so loading and saving a stack
  // keeps its value.
  m.set_allow_subscript(allowSubscript);
  writeStackFields(m, *this);
  return packConstruct(out, EquationModel::ViewType_LimitStyleStackWithSuper, m);
}

EquationModel::View& LimitStyleStackWithSub::toModel(EquationModel::View& out) {
  EquationModel::LimitStyleStackWithSub m;
  if (first)
    writeSlot(m.mutable_mainchild(), first);
  if (second)
    writeSlot(m.mutable_sub_script(), second);
  // The counterpart of allow_subscript: this stack has its slot below, so the flag it keeps is the
  // one about a superscript.
  m.set_allow_superscript(allowSuperscript);
  writeStackFields(m, *this);
  return packConstruct(out, EquationModel::ViewType_LimitStyleStackWithSub, m);
}

EquationModel::View& LimitStyleStackWithSubAndSuper::toModel(EquationModel::View& out) {
  EquationModel::LimitStyleStackWithSubAndSuper m;
  // The slot getters return null for an index past the end of slotList, so a short list leaves
  // fields unset instead of reading out of bounds.
  if (auto slot = mainSlot())
    writeSlot(m.mutable_mainchild(), slot);
  if (auto slot = lowerSlot())
    writeSlot(m.mutable_sub_script(), slot);
  if (auto slot = upperSlot())
    writeSlot(m.mutable_super_script(), slot);
  // There is no allow flag to write for this stack, which holds both small slots already.
  writeStackFields(m, *this);
  return packConstruct(out, EquationModel::ViewType_LimitStyleStackWithSubAndSuper, m);
}

// Builds the node from phrase messages alone, without making a Limit. Both phrases are copied, so
// the caller's messages stay as they were.
EquationModel::View Limit::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& variable,
                                     const EquationModel::SubPhrase& target, const TextAttribute& attribute) {
  EquationModel::Limit m;
  *m.mutable_var() = variable;
  *m.mutable_to() = target;
  *m.mutable_attribute() = TextAttribute::toModel(scene, attribute);
  EquationModel::View out;
  // makeModel returns by value, so the caller receives its own View and not a reference to the
  // local one.
  return packConstruct(out, EquationModel::ViewType_Limit, m);
}

EquationModel::View LimitStyleStackWithSuper::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& main,
                                                        const EquationModel::SubPhrase& upper,
                                                        const TextAttribute& attribute) {
  EquationModel::LimitStyleStackWithSuper m;
  *m.mutable_mainchild() = main;
  *m.mutable_super_script() = upper;
  // A new stack starts with the flag true, the same value as the member's default in the class.
  m.set_allow_subscript(true);
  m.set_doubleunderbar(false);
  // No construct exists yet to take an attribute and nudges from, so they come from the scene and
  // the attribute passed in, where toModel uses the view itself.
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_LimitStyleStackWithSuper, m);
}

EquationModel::View LimitStyleStackWithSub::makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& main,
                                                      const EquationModel::SubPhrase& lower,
                                                      const TextAttribute& attribute) {
  EquationModel::LimitStyleStackWithSub m;
  *m.mutable_mainchild() = main;
  *m.mutable_sub_script() = lower;
  // True as in the class default; toModel later writes whatever the built stack holds.
  m.set_allow_superscript(true);
  m.set_doubleunderbar(false);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_LimitStyleStackWithSub, m);
}

// The lower and upper phrases have the same type, so swapping them at a call compiles and puts
// each limit on the wrong side.
EquationModel::View LimitStyleStackWithSubAndSuper::makeModel(const TypesetScene& scene,
                                                              const EquationModel::SubPhrase& main,
                                                              const EquationModel::SubPhrase& lower,
                                                              const EquationModel::SubPhrase& upper,
                                                              const TextAttribute& attribute) {
  EquationModel::LimitStyleStackWithSubAndSuper m;
  *m.mutable_mainchild() = main;
  *m.mutable_sub_script() = lower;
  *m.mutable_super_script() = upper;
  m.set_doubleunderbar(false);
  writeFreshAttributeAndNudges(m, scene, attribute);
  EquationModel::View out;
  return packConstruct(out, EquationModel::ViewType_LimitStyleStackWithSubAndSuper, m);
}

}  // namespace EquationConstruct
