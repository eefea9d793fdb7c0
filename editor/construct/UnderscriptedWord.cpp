/*
 * Lays out a word with a slot centred beneath it, and draws, saves and records the pair. The
 * word's box comes from values recorded in the scene when there are any, and from measuring with
 * the math font otherwise. updateLayout fills the point size, position and box size that draw and
 * viewState then use, so it has to run before them.
 */
#include "editor/construct/UnderscriptedWord.h"

#include <algorithm>

#include "editor/construct/ViewFromModel.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/GlyphRun.h"
#include "editor/view/Graphics.h"
#include "editor/view/SceneFontValues.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/Utf16.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kUnderscriptedWordKind = 45;

// The scene's math font at a size; the default font without one.
gfx::Font wordFont(const TypesetScene& scene, float size) {
  // Works on a copy, so that setting the size leaves the scene's own font alone.
  const gfx::Font* math = scene.mathDrawingFont();
  gfx::Font font = math ? *math : gfx::Font();
  font.setSize(size);
  return font;
}

// The word's glyphs as the drawing places them in a box `w` × `h` at x:
// centred on their ink, offsets from the construct's left edge, the
// baseline in the run's shift.
GlyphRun placedWord(const gfx::Font& font, const std::u16string& word, double x, double w, double h) {
  const std::string utf8 = utf16ToUtf8(word);
  gfx::RectF ink;
  font.measureText(utf8, &ink);
  std::vector<uint16_t> glyphs = font.textToGlyphs(utf8);
  std::vector<float> offsets(glyphs.size());
  float advance = float(x + (w - (ink.right - ink.left)) * 0.5);
  // Each glyph starts where the advance of the one before it ends.
  for (size_t i = 0; i < glyphs.size(); ++i) {
    offsets[i] = advance;
    advance += font.glyphAdvance(glyphs[i]);
  }
  GlyphRun run(GlyphRun::kHorizontal, std::move(glyphs), std::move(offsets));
  // Measured down from the top of the box: ink 10 high standing on the baseline in a box of 20
  // puts the baseline at 15, with 5 left above and below.
  run.shift = (ink.bottom - ink.top + h) * 0.5;
  run.width = w;
  return run;
}

}  // namespace

UnderscriptedWord::UnderscriptedWord(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                     std::u16string word_, uint16_t symbol, std::shared_ptr<SubPhrase> slot_)
    : UnaryConstruct(std::move(scene), std::move(attribute), std::move(slot_)),
      word(std::move(word_)),
      symbolCodePoint(symbol) {
  // Returns without effect if the scene or the slot is missing; initialize runs it again.
  updateLayout();
}

std::shared_ptr<UnderscriptedWord> UnderscriptedWord::create(std::shared_ptr<TypesetScene> scene,
                                                             TextAttribute attribute, std::u16string word,
                                                             uint16_t symbolCodePoint,
                                                             std::shared_ptr<SubPhrase> slot) {
  auto c = std::make_shared<UnderscriptedWord>(std::move(scene), std::move(attribute), std::move(word),
                                               symbolCodePoint, std::move(slot));
  return c->initialize() ? c : nullptr;
}

std::shared_ptr<UnderscriptedWord> UnderscriptedWord::fromModel(std::shared_ptr<TypesetScene> scene,
                                                                const EquationModel::UnderscriptedWord& m) {
  TextAttribute attribute = TextAttribute::fromModel(m.attribute());
  std::shared_ptr<SubPhrase> slot;
  // A missing child goes on to create as null, while one that is present but cannot be built fails
  // the load here.
  if (m.has_child()) {
    // The slot gets the script form of the attribute; the word keeps the full one.
    slot = viewFromModel(scene, scriptTextAttribute(attribute), m.child());
    if (!slot)
      return nullptr;
  }
  // Keeps the low 16 bits, the width of the symbol field: 0x12211 would become 0x2211.
  return create(std::move(scene), std::move(attribute), utf8ToUtf16(m.word()),
                static_cast<uint16_t>(m.symbol_code_point() & 0xFFFFu), std::move(slot));
}

bool UnderscriptedWord::initialize() {
  // The slot is tested after the base class has run, not before, so a slot set up there counts.
  if (!UnaryConstruct::initialize() || !slot)
    return false;
  updateLayout();
  return true;
}

void UnderscriptedWord::updateLayout() {
  auto s = scene();
  if (!s || !slot)
    return;
  // Must come first, because the measuring below uses this size.
  wordPointSize = constructPointSize(*this, *s, *slot);
  double w = 0, h = 0;
  const RecordedConstructValues* recorded = s->fontValues->recordedConstruct(*this);
  // The recorded pair is width, then height. Any other count is ignored and the word is measured.
  if (recorded && recorded->numbers.size() == 2) {
    w = recorded->numbers[0];
    h = recorded->numbers[1];
  } else {
    const gfx::Font font = wordFont(*s, wordPointSize);
    w = font.measureText(utf16ToUtf8(word));
    const gfx::FontMetrics metrics = font.metrics();
    // An ascent of -9 and a descent of 3 give a height of 12.
    h = double(metrics.descent) - metrics.ascent;
  }
  // With a word 30 by 12 and a slot 20 wide, ascent 5 and descent 2, the width is 30, the ascent 6
  // and the descent 6 + 7 = 13. The slot sits at x 5, y 12, and the total height of 19 is the word
  // plus the slot.
  width = std::max(slot->width, w);
  ascent = h / 2;
  descent = h / 2 + slot->ascent + slot->descent;
  wordX = (width - w) / 2;
  slot->x = (width - slot->width) / 2;
  slot->y = h;
  wordWidth = static_cast<float>(w);
  wordHeight = static_cast<float>(h);
}

void UnderscriptedWord::draw(Graphics& graphics, bool) {
  auto s = scene();
  if (!s)
    return;
  // Drawn from a record: the word's recorded glyphs.
  if (const RecordedConstructValues* recorded = s->fontValues->recordedConstruct(*this)) {
    if (graphics.canvas() && !recorded->runs.empty())
      s->fontValues->drawRun(*s, recorded->runs.front(), *graphics.canvas(), wordPointSize, color(), 0, 0);
    // Returns even if nothing was drawn, so a recorded construct never falls back to the measured
    // font.
    return;
  }
  const gfx::Font font = wordFont(*s, wordPointSize);
  graphics.setFont(font);
  graphics.setColor(color());
  const double w = font.measureText(utf16ToUtf8(word));
  const gfx::FontMetrics metrics = font.metrics();
  // The box starts at the construct's top edge, matching the slot's y, which is the word's height.
  graphics.drawTextCentered(Rect{wordX, 0, w, double(metrics.descent) - metrics.ascent}, word);
}

EquationModel::View& UnderscriptedWord::toModel(EquationModel::View& out) {
  EquationModel::UnderscriptedWord m;
  m.set_word(utf16ToUtf8(word));
  m.set_symbol_code_point(symbolCodePoint);
  if (slot)
    *m.mutable_child() = slot->phraseToModel();
  // Without a scene the attribute stays unset, but the word, symbol and slot are still saved.
  if (auto s = scene())
    *m.mutable_attribute() = TextAttribute::toModel(*s, attribute);
  out.set_view_type(EquationModel::ViewType_UnderscriptedWord);
  out.mutable_content()->PackFrom(m);
  return out;
}

bool UnderscriptedWord::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kUnderscriptedWordKind, *this, wordPointSize);
  // The box size precedes the glyphs, in the same order as the two recorded numbers that
  // updateLayout reads: width, then height.
  writer.writeFloat(wordWidth);
  writer.writeFloat(wordHeight);
  // The word's glyphs, so that a picture of the record shows the word.
  const GlyphRun run = placedWord(wordFont(*s, wordPointSize), word, wordX, wordWidth, wordHeight);
  // By now the prologue and the box are written, so a failure leaves a partial record behind.
  if (!writeMathGlyphRun(writer, *s, run, wordPointSize))
    return false;
  return writeSlotRecord(writer, slot.get());
}

}  // namespace EquationConstruct
