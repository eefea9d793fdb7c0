// The view-state records of the roots: the shared prologue, the sign's glyph
// run, then the slots (index before radicand).
#include "editor/construct/Root.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kSquareRootKind = 11;
constexpr uint8_t kScriptedRootKind = 21;

// Without a scene nothing is written. A later failure returns false after the prologue has already
// gone out, so the caller must treat the record as incomplete.
bool writeRoot(ViewStateWriter& writer, const View& root, uint8_t kind, float pointSize, const GlyphRun& run,
               std::initializer_list<std::shared_ptr<SubPhrase>> slots) {
  auto s = root.scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kind, root, pointSize);
  if (!writeMathGlyphRun(writer, *s, run, pointSize))
    return false;
  // The slots follow in the order of the list, and the first one that fails stops the record.
  for (const auto& slot : slots)
    if (!writeSlotRecord(writer, slot.get()))
      return false;
  return true;
}

}  // namespace

// Run and point size are those of the last layout, the same values draw uses, so a layout must
// come first.
bool SquareRoot::viewState(ViewStateWriter& writer) {
  return writeRoot(writer, *this, kSquareRootKind, layoutPointSize, *glyphRun, {slot});
}

bool ScriptedRoot::viewState(ViewStateWriter& writer) {
  return writeRoot(writer, *this, kScriptedRootKind, layoutPointSize, *glyphRun, {first, second});
}

}  // namespace EquationConstruct
