/*
 * Helpers that pick a construct's point size, scale font constants, fill empty slots and write the
 * parts of a view-state record. The parts go straight to the writer one after another, so the
 * order in which a construct calls these functions is the order of its record.
 */
#include "editor/view/ConstructSupport.h"

#include "editor/view/GlyphRun.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

float constructPointSize(const View& construct, const TypesetScene& scene, const SubPhrase& firstSlot) {
  if (construct.attribute.size)
    return static_cast<float>(scene.typographySettings().pointSize(*construct.attribute.size));
  return firstSlot.firstTextPointSize();
}

double scaledMathConstant(const TypesetScene& scene, uint8_t index, double pointSize) {
  const MathFontTables* tables = scene.mathFontTables();
  int32_t value = 0;
  // Missing tables and a missing constant both give 0, which callers cannot tell from a constant
  // that is 0.
  if (!tables || !tables->mathConstant(index, value))
    return 0;
  // The constant is in the font's design units: 250 at a scale of 0.012 gives 3.
  return value * tables->scale(pointSize);
}

SizeInfo pointSizeRecord(float pointSize) {
  SizeInfo own;
  own.typeSize = 0;
  own.deltaSize = 0;
  own.pointSize = pointSize;
  own.usePointSize = true;
  return own;
}

void writeConstructState(ViewStateWriter& writer, uint8_t kind, const View& construct, const SizeInfo& size) {
  writer.writeByte(kind);
  writer.writeNudges(construct.nudgeX, construct.nudgeY);
  writer.setColor(construct.color());
  writer.setSize(size);
  // Both values are set before either is flushed, and colour is flushed ahead of size.
  writer.flushColor();
  writer.flushSize();
}

void writeConstructPrologue(ViewStateWriter& writer, uint8_t kind, const View& construct, float pointSize) {
  // A construct without its own size record gets one made from its layout size, so the record
  // carries a size either way.
  writeConstructState(writer, kind, construct,
                      construct.attribute.size ? *construct.attribute.size : pointSizeRecord(pointSize));
  writer.writeByte('P');
}

bool writeMathGlyphRun(ViewStateWriter& writer, const TypesetScene& scene, const GlyphRun& run, float pointSize) {
  const gfx::Font* font = scene.mathDrawingFont();
  if (!font || !font->typeface())
    return false;
  // The size is set on a copy because the scene's font is shared.
  gfx::Font sized = *font;
  sized.setSize(pointSize);
  return GlyphRun::writeViewState(run, writer, sized);
}

bool fillMissingSlots(const std::shared_ptr<TypesetScene>& scene, std::vector<std::shared_ptr<SubPhrase>>& slots,
                      const std::vector<TextAttribute>& attributes) {
  if (!scene)
    return false;
  // The shorter list ends the loop: with three slots and two attributes, the third slot is left as
  // it was.
  for (size_t i = 0; i < slots.size() && i < attributes.size(); ++i)
    if (!slots[i])
      slots[i] = SubPhrase::create(scene, attributes[i], {makeText(scene, u"", attributes[i])});
  return true;
}

bool writeSlotRecord(ViewStateWriter& writer, SubPhrase* slot) {
  if (!slot) {
    // The byte holds the missing slot's place, so the slots after it keep their positions.
    writer.writeByte(0);
    return true;
  }
  return slot->viewState(writer);
}

}  // namespace EquationConstruct
