/*
 * Measures, draws and writes the marks stacked on a character. A glyph mark does its measuring in
 * its constructor: the shared base class measures the glyph, then the subclass places it and sets
 * the wrapped box's x and y. Drawing and writing both handle the wrapped box first and then the
 * mark, using those stored numbers. A box must therefore be finished before it is wrapped, since a
 * later change to it would not reach the sizes stored further out.
 */
#include "editor/view/DecorationBoxes.h"

#include "editor/view/Graphics.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/TQStream.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"
#include "gfx/Paint.h"
#include "gfx/Path.h"

#include <algorithm>

namespace TextBoxes {

namespace {

// OpenType MATH constant: the height up to which accents need no raising.
constexpr uint8_t kAccentBaseHeight = 6;
// Spacing entry of the document: the width of strokes through characters.
constexpr int kStrokeThicknessEntry = 26;

double pointSizeOf(const TypesetScene& scene, const TextAttribute& attribute) {
  // Without a size record of its own, the mark takes the size the scene's typography gives a
  // default SizeInfo.
  return attribute.size ? scene.typography.pointSize(*attribute.size) : scene.typography.pointSize(SizeInfo{});
}

gfx::Paint glyphPaint(const TextColor& color) {
  gfx::Paint paint;
  paint.setAntiAlias(true);
  // Packs an opaque colour with alpha on top: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
  paint.setColor(0xFF000000u | uint32_t(color.red()) << 16 | uint32_t(color.green()) << 8 | uint32_t(color.blue()));
  return paint;
}

}  // namespace

// Only a pointer to the scene is kept, so the scene must outlive the box, while the wrapped box is
// shared and the colour copied.
DecorationBox::DecorationBox(const TypesetScene& scene_, std::shared_ptr<Box> base_, const TextAttribute& attribute)
    : base(std::move(base_)), scene(&scene_), color(attribute.color) {}

void DecorationBox::drawBase(Graphics& graphics) const {
  gfx::Canvas* canvas = graphics.canvas();
  if (!canvas || !base)
    return;
  // Restoring the canvas afterwards lets the mark be drawn in this box's own frame. In a stack of
  // marks the offsets add up through the nested calls.
  canvas->save();
  canvas->translate(float(base->x), float(base->y));
  base->draw(graphics);
  canvas->restore();
}

GlyphDecorationBox::GlyphDecorationBox(const TypesetScene& scene_, std::shared_ptr<Box> base_, char32_t character_,
                                       const TextAttribute& attribute)
    : DecorationBox(scene_, std::move(base_), attribute), character(character_) {
  pointSize = pointSizeOf(scene_, attribute);
  if (const gfx::Font* math = scene_.mathDrawingFont())
    font = *math;
  font.setSize(float(pointSize));
  // Without a typeface the glyph is 0 and the bounds stay empty, so the mark measures zero in
  // every direction.
  const uint16_t glyph = font.typeface() ? font.unicharToGlyph(character) : 0;
  gfx::Path outline;
  gfx::RectF bounds{};
  if (font.typeface() && font.getPath(glyph, outline))
    bounds = outline.tightBounds();
  // Ink need not begin at the glyph's origin. AccentBox subtracts this offset to centre the
  // visible ink.
  inkLeft = bounds.left;
  run = GlyphRun(GlyphRun::kHorizontal, {glyph}, {0.0f});
  // In the outline y points down and the baseline is 0, so a top of -7 gives an ascent of 7. A
  // glyph that floats above the baseline gets a negative descent: a bottom of -5 gives -5. The
  // accent placement relies on that sign.
  run.ascent = double(0.0f - bounds.top);
  run.descent = double(bounds.bottom - 0.0f);
  run.width = double(bounds.right - bounds.left);
}

void GlyphDecorationBox::draw(Graphics& graphics) const {
  drawBase(graphics);
  gfx::Canvas* canvas = graphics.canvas();
  if (!canvas || run.glyphs.empty() || !font.typeface())
    return;
  const gfx::Point position{0, -0.0f};
  // The baseline lies ascent_ below the top and raise lifts the glyph from there: ascent_ 10 and
  // raise 3 put it at y = 7.
  const gfx::Point origin{float(glyphX()), float(ascent_ - raise)};
  canvas->drawGlyphs(1, run.glyphs.data(), &position, origin, font, glyphPaint(color));
}

bool GlyphDecorationBox::viewState(TQStream& stream, double x, double y) const {
  // The wrapped box may already have written its records when a later step returns false, so a
  // caller must not treat a failed stream as complete.
  if (!base || !base->viewState(stream, x + base->x, y + base->y))
    return false;
  if (!glyphWritable())
    return false;
  stream.setFontSize(float(pointSize));
  stream.setColor(color);
  stream.flushFontSize();
  stream.flushColor();
  const double gx = float(x + glyphX());
  const double gy = float(y + ascent_ - raise);
  std::vector<std::pair<uint32_t, std::pair<double, double>>> kept;
  // Outline ids are collected in a first pass and the outlines flushed before any glyph is
  // written, because the glyph records refer to outlines by id. A glyph that gets no id is left
  // out without failing the box.
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    uint32_t id = 0;
    if (!stream.glyphOutlineId(font, run.glyphs[i], id))
      continue;
    kept.push_back({id, {gx + run.offsets[i], gy}});
  }
  if (!stream.flushOutlines())
    return false;
  for (const auto& [id, at] : kept)
    stream.writeGlyph(id, at.first, at.second);
  return true;
}

AccentBox::AccentBox(const TypesetScene& scene_, std::shared_ptr<Box> base_, char32_t character_,
                     TextAttribute attribute, bool below)
    : GlyphDecorationBox(scene_, std::move(base_), character_, attribute) {
  const double baseAscent = base->ascent();
  if (!below) {
    // e is the base height up to which the accent keeps its designed place. It starts as the
    // base's own ascent, so without the font constant raise comes out as 0 and the ink test below
    // decides alone.
    double e = baseAscent;
    int32_t designHeight = 0;
    const MathFontTables* tables = scene_.mathFontTables();
    if (tables && tables->unitsPerEm() > 0 && tables->mathConstant(kAccentBaseHeight, designHeight))
      e = float(double(float(designHeight) / float(tables->unitsPerEm())) * pointSize);
    // A base ascent of 9 with e = 5 gives raise 4. If the accent's descent is -4, its lowest ink
    // then lies at 8, inside the base, so the test below sets raise to 9 - 4 = 5 and the ink
    // starts at 9.
    raise = float(baseAscent > e ? baseAscent - e : 0);
    // The accent's lowest ink must not cut into the base.
    if (baseAscent > raise - run.descent)
      raise = float(baseAscent + run.descent);
  } else {
    const double d = base->descent();
    // Moves the mark down until its top meets the base's bottom: with d = 3 and a glyph ascent of
    // 1, raise is -4. A glyph whose ascent is -5 already lies below the base and stays put.
    raise = float(run.ascent > -d ? -(run.ascent + d) : 0);
  }
  width_ = base->width();
  if (!run.glyphs.empty() && font.typeface()) {
    // This width replaces the one from the outline and has to be settled before width_ is taken,
    // as glyphX also centres by it.
    const gfx::RectF b = font.glyphBounds(run.glyphs.front());
    run.width = double(b.right - b.left);
  }
  width_ = std::max(width_, run.width);
  // raise shifts both extents: a glyph ascent of 7 raised by 4 reaches 11, and its descent shrinks
  // by 4.
  ascent_ = std::max(baseAscent, run.ascent + raise);
  descent_ = std::max(double(base->descent()), run.descent - raise);
  // Centres the base under a wider mark: a base of width 6 in a box of width 10 gets x = 2.
  base->x = double(float(width_ - base->width()) * 0.5f);
  base->y = ascent_ - baseAscent;
  // Needs base->x from above, since it turns the base's attachment point into this box's frame.
  attachX = float(base->accentAttachmentX() + base->x);
}

// With attachX 5, inkLeft 1 and width 4 the origin is 2, so the ink runs from 3 to 7 and is
// centred on 5.
double AccentBox::glyphX() const { return attachX - inkLeft - run.width * 0.5; }

bool AccentBox::glyphWritable() const { return scene->mathDrawingFont() != nullptr; }

PrimeBox::PrimeBox(const TypesetScene& scene_, std::shared_ptr<Box> base_, char32_t character_,
                   TextAttribute attribute)
    : GlyphDecorationBox(scene_, std::move(base_), character_, attribute) {
  // The italic correction keeps the prime clear of a slanted character's overhang. glyphX repeats
  // this sum without the prime's width, so the two have to change together.
  width_ = base->width() + base->italicCorrection() + run.width;
  ascent_ = std::max(double(base->ascent()), run.ascent);
  descent_ = std::max(double(base->descent()), run.descent);
  base->x = 0;
  base->y = ascent_ - base->ascent();
}

double PrimeBox::glyphX() const { return base->x + base->width() + base->italicCorrection(); }

BackwardsPrimeBox::BackwardsPrimeBox(const TypesetScene& scene_, std::shared_ptr<Box> base_, char32_t character_,
                                     TextAttribute attribute)
    : GlyphDecorationBox(scene_, std::move(base_), character_, attribute) {
  width_ = base->width() + run.width;
  ascent_ = std::max(double(base->ascent()), run.ascent);
  descent_ = std::max(double(base->descent()), run.descent);
  // The mark takes the left edge at x = 0 and pushes the base right by its ink width.
  base->x = run.width;
  base->y = ascent_ - base->ascent();
}

LineDecorationBox::LineDecorationBox(const TypesetScene& scene_, std::shared_ptr<Box> base_,
                                     const TextAttribute& attribute, uint8_t opcode_)
    : DecorationBox(scene_, std::move(base_), attribute), opcode(opcode_) {}

// The strokes span the base's width and full height. The base keeps offset 0, 0 here, as no
// constructor of this family moves it.
void LineDecorationBox::draw(Graphics& graphics) const {
  drawBase(graphics);
  graphics.setColor(color);
  graphics.setStrokeWidth(float(scene->typography.spacings[kStrokeThicknessEntry]));
  const double h = float(ascent() + descent());
  const double w = base->width();
  // With y pointing down, a line from (0, h) to (w, 0) rises from bottom left to top right.
  switch (opcode) {
  // 4 and 7 draw the same stroke but remain distinct in the view state, where the opcode itself is
  // written.
  case 4:
  case 7:
    graphics.drawLine(Line{0, h, w, 0});
    break;
  case 8:
    graphics.drawLine(Line{0, 0, w, h});
    break;
  case 6:
    graphics.drawLine(Line{0, 0, w, h});
    graphics.drawLine(Line{0, h, w, 0});
    break;
  case 5:
    graphics.drawLine(Line{0, h * 0.5, w, h * 0.5});
    break;
  default:
    break;
  }
}

bool LineDecorationBox::viewState(TQStream& stream, double x, double y) const {
  if (!base || !base->viewState(stream, x + base->x, y + base->y))
    return false;
  stream.setColor(color);
  stream.flushColor();
  // Opcode, thickness, top-left corner, width and height go out in this order. The record holds
  // the extent and not the line ends, so its reader has to derive the strokes from the opcode.
  stream.writeByte(opcode);
  stream.writeDouble(scene->typography.spacings[kStrokeThicknessEntry]);
  stream.writeDouble(x);
  stream.writeDouble(y);
  stream.writeDouble(base->width());
  stream.writeDouble(float(ascent() + descent()));
  return true;
}

}  // namespace TextBoxes
