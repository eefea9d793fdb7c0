#pragma once
// Pieces every construct shares when it lays itself out and writes its
// view-state record.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/view/TextAttribute.h"

class GlyphRun;
class SizeInfo;
class SubPhrase;
class TypesetScene;
class View;
class ViewStateWriter;

namespace EquationConstruct {

// The size a construct lays out at: its own size record through the scene's
// typography, else the point size of its first slot's first Text.
float constructPointSize(const View& construct, const TypesetScene& scene, const SubPhrase& firstSlot);

// A MATH constant of the scene's math font scaled to the point size; 0 when
// the font lacks it.
double scaledMathConstant(const TypesetScene& scene, uint8_t index, double pointSize);

// Kind byte, nudge records, colour and size records (its own size record or
// the point size it laid out at), then 'P'.
void writeConstructPrologue(ViewStateWriter& writer, uint8_t kind, const View& construct, float pointSize);

// A glyph run of the scene's math drawing font at the point size; false
// without that font.
bool writeMathGlyphRun(ViewStateWriter& writer, const TypesetScene& scene, const GlyphRun& run, float pointSize);

// The same up to the size record, with the given size and without the 'P'.
void writeConstructState(ViewStateWriter& writer, uint8_t kind, const View& construct, const SizeInfo& size);

// The size record of a construct drawn at `pointSize` whatever its own record.
SizeInfo pointSizeRecord(float pointSize);

// Fills each missing slot with a phrase of one empty run in the attribute
// given for its position; false without a scene.
bool fillMissingSlots(const std::shared_ptr<TypesetScene>& scene, std::vector<std::shared_ptr<SubPhrase>>& slots,
                      const std::vector<TextAttribute>& attributes);

// A slot's record, or one 0 byte for a missing slot (which succeeds).
bool writeSlotRecord(ViewStateWriter& writer, SubPhrase* slot);

}  // namespace EquationConstruct
