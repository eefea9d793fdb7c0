// The view-state records of binomials (kind 34: the fence widths, the fence
// runs, then both slots) and limit stacks (kind 6: both slots).
#include "editor/construct/Binomial.h"

#include "editor/construct/Fence.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kBinomialKind = 34;
constexpr uint8_t kLimitStackKind = 6;

bool writeBothSlots(ViewStateWriter& writer, SubPhrase* upper, SubPhrase* lower) {
  if (!writeSlotRecord(writer, upper))
    return false;
  return writeSlotRecord(writer, lower);
}

}  // namespace

bool Binomial::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kBinomialKind, *this, fencePointSize);
  writer.writeFloat(leftFenceWidth);
  writer.writeFloat(rightFenceWidth);
  if (!writeDelimiterRuns(writer, *s, {&leftFence, &rightFence}))
    return false;
  return writeBothSlots(writer, first.get(), second.get());
}

bool LimitStack::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writeConstructPrologue(writer, kLimitStackKind, *this, stackPointSize);
  return writeBothSlots(writer, first.get(), second.get());
}

}  // namespace EquationConstruct
