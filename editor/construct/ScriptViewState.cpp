// The view-state records of the scripts: the shared prologue, the prescript
// flag, then the slots (superscript before subscript).
#include "editor/construct/Script.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kSuperscriptKind = 9;
constexpr uint8_t kSubscriptKind = 29;
constexpr uint8_t kDualscriptKind = 58;

// Without a scene it returns false before anything is written. After that the order of the writes
// is the record's layout: prologue, one flag byte, then the slots in list order.
bool writeScript(ViewStateWriter& writer, const View& script, uint8_t kind, float pointSize, bool precede,
                 std::initializer_list<std::shared_ptr<SubPhrase>> slots) {
  if (!script.scene())
    return false;
  writeConstructPrologue(writer, kind, script, pointSize);
  writer.writeByte(precede ? 1 : 0);
  // A null slot is still handed on, as a null pointer, so no position in the list is skipped. The
  // first slot that fails ends the record with false, and nothing here takes back what was already
  // written.
  for (const auto& s : slots)
    if (!writeSlotRecord(writer, s.get()))
      return false;
  return true;
}

}  // namespace

bool Superscript::viewState(ViewStateWriter& writer) {
  return writeScript(writer, *this, kSuperscriptKind, layoutPointSize, precede, {slot});
}

bool Subscript::viewState(ViewStateWriter& writer) {
  return writeScript(writer, *this, kSubscriptKind, layoutPointSize, precede, {slot});
}

bool Dualscript::viewState(ViewStateWriter& writer) {
  // first before second gives the superscript before the subscript, unlike the argument order of
  // create and makeModel.
  return writeScript(writer, *this, kDualscriptKind, layoutPointSize, precede, {first, second});
}

}  // namespace EquationConstruct
