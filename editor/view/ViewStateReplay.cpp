/*
 * Rebuilds a typeset scene from a parsed view-state document and draws it, taking glyph shapes
 * from the recorded outlines. replayViewState checks the document-wide limits, prepares the scene
 * with the recorded typography and math constants, attaches RecordedFontValues, and only then has
 * Replay build the root pile. Replay descends from pile to row to text or construct and creates
 * children before their parent; a Failure on the way ends as a null scene with its message. While
 * a pile or construct is being created, its recorded anchors or runs wait in a pending field of
 * the shared values, where the view that asks first claims them.
 */
#include "editor/view/ViewStateReplay.h"

#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "editor/construct/Fraction.h"
#include "editor/construct/Pile.h"
#include "editor/construct/Placeholder.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/view/Graphics.h"
#include "editor/view/HostlessTypesetScene.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "gfx/Canvas.h"

namespace {

constexpr uint8_t kText = 1;
constexpr uint8_t kSubPhrase = 2;
constexpr uint8_t kPile = 46;

// Thrown from inside the recursive build and caught in replayViewState, so the builders in between
// pass no error codes.
struct Failure {
  std::string message;
};

// Packs an opaque colour as alpha, red, green, blue from the high byte down: 255, 128, 0 gives
// 0xFFFF8000.
uint32_t packed(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void fillOutline(gfx::Canvas& canvas, const gfx::Path& outline, double size, double x, double y, uint32_t argb) {
  // The transform changes the path in place, so it works on a copy; the document's outline is
  // shared by every glyph that uses its id.
  gfx::Path path = outline;
  path.transform(gfx::Matrix::translate(x, y) * gfx::Matrix::scale(size, size));
  gfx::Paint paint;
  paint.setAntiAlias(true);
  paint.setStyle(gfx::PaintStyle::Fill);
  paint.setColor(argb);
  canvas.drawPath(path, paint);
}

// The glyph-dependent values of the records: glyph runs by the construct
// that drew them, boxes of empty rows, pile anchors and the outlines.
class RecordedFontValues : public SceneFontValues {
public:
  // outlines refers into the document, so document must stay declared before it: members are
  // initialised in declaration order. The pointer must not be null.
  explicit RecordedFontValues(std::shared_ptr<const ViewStateDocument> doc)
      : document(std::move(doc)), outlines(document->outlines) {}

  // The first request from an owner moves all pending runs under its address, and later requests
  // find them there even after pending has been refilled for another construct. An owner that asks
  // when nothing is pending is remembered with no runs and gets an empty run from then on.
  GlyphRun verticalRun(const TypesetScene&, const View& owner, uint32_t, double, float) const override {
    auto it = runs.find(&owner);
    if (it == runs.end()) {
      it = runs.emplace(&owner, std::move(pending)).first;
      pending.clear();
    }
    return it->second.empty() ? GlyphRun() : it->second.front();
  }

  // The record keeps no advance: the ink's right edge stands in for it (a
  // radical sign ends where its bar starts).
  double firstGlyphAdvance(const TypesetScene&, const GlyphRun& run, float size) const override {
    // An empty run or an id without an outline has no ink to measure, so the recorded run width is
    // used instead.
    if (run.glyphs.empty() || run.glyphs.front() >= outlines.size())
      return run.width;
    return outlines[run.glyphs.front()].bounds().right * size;
  }

  gfx::RectF glyphInk(const TypesetScene&, uint16_t glyph, float size) const override {
    if (glyph >= outlines.size())
      return {};
    const gfx::RectF b = outlines[glyph].bounds();
    return {float(b.left * size), float(b.top * size), float(b.right * size), float(b.bottom * size)};
  }

  void drawRun(const TypesetScene&, const GlyphRun& run, gfx::Canvas& canvas, float size, TextColor color,
               double x, double baseline) const override {
    // The three lengths can disagree, so the shortest wins; a negative count becomes 0 and draws
    // nothing.
    const size_t n = std::min({size_t(std::max(0, run.count)), run.glyphs.size(), run.offsets.size()});
    double originY = baseline + run.shift;
    // A vertical run of several glyphs is stacked from its bottom edge, with offsets subtracted
    // from y. With baseline 100, shift 0 and descent 10 the origin is 110, and a glyph at offset
    // 25 is placed at y 85. A single glyph keeps baseline plus shift as its origin.
    if (run.orientation == GlyphRun::kVertical && n > 1)
      originY += run.descent;
    const uint32_t argb = packed(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
    for (size_t i = 0; i < n; ++i) {
      if (run.glyphs[i] >= outlines.size())
        continue;
      const bool vertical = run.orientation == GlyphRun::kVertical;
      fillOutline(canvas, outlines[run.glyphs[i]], size, x + (vertical ? 0 : run.offsets[i]),
                  originY - (vertical ? run.offsets[i] : 0), argb);
    }
  }

  // Returns false and leaves the three outputs untouched unless Replay::row stored a box for this
  // row.
  bool emptyRowBox(const SubPhrase& row, double& w, double& a, double& d) const override {
    auto it = rowBoxes.find(&row);
    if (it == rowBoxes.end())
      return false;
    w = it->second[0], a = it->second[1], d = it->second[2];
    return true;
  }

  bool pileAnchors(const EquationConstruct::Pile& pile, std::vector<double>& out) const override {
    auto it = anchors.find(&pile);
    // The first request made while a pile is being created binds the pending anchors to that pile.
    // Later requests read the stored copy, so they still succeed after Replay::pile has cleared
    // the pending list.
    if (it == anchors.end()) {
      if (pendingAnchors.empty())
        return false;
      it = anchors.emplace(&pile, pendingAnchors).first;
    }
    out = it->second;
    return true;
  }

  std::shared_ptr<const ViewStateDocument> document;
  const std::vector<gfx::Path>& outlines;
  // The maps are keyed by address and do not keep the views alive.
  mutable std::unordered_map<const View*, std::vector<GlyphRun>> runs;
  mutable std::vector<GlyphRun> pending;
  std::unordered_map<const SubPhrase*, std::array<double, 3>> rowBoxes;
  mutable std::unordered_map<const EquationConstruct::Pile*, std::vector<double>> anchors;
  std::vector<double> pendingAnchors;
};

// A Text of fixed box drawing its recorded glyphs and lines.
class ReplayText : public Text {
public:
  // The document holds the record and outlines and lives as long as the scene's values.
  ReplayText(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, const ViewStateRecord& record,
             std::shared_ptr<const ViewStateDocument> document)
      : Text(std::move(scene), std::move(attribute), u"", {}), record(record), document(std::move(document)) {}

  // The recorded box is applied after the base class has initialised, so these measures are the
  // ones that stand.
  bool initialize() override {
    if (!Text::initialize())
      return false;
    applyBox();
    return true;
  }
  float italicCorrection() const override { return record.italicCorrection; }
  // Tells empty from non-empty and does not count characters: a record with five glyphs still
  // reports 1.
  uint32_t textLength() const override { return record.empty ? 0 : 1; }
  // The box and glyphs are fixed by the record, so content, colour, font and size changes are
  // ignored; acting on them would part the text from its recorded measures.
  void contentChanged() override {}
  void setColor(TextColor) override {}
  void setFont(FontRef) override {}
  void setSizeInfo(SizeInfo) override {}
  void inheritFont() override {}
  void inheritColor() override {}
  void inheritSizeInfo() override {}

  void draw(Graphics& graphics, bool) override {
    gfx::Canvas* canvas = graphics.canvas();
    if (!canvas)
      return;
    // Glyphs carry their own position, size and colour, so neither the view's attribute nor its
    // box takes part in drawing them.
    for (const auto& g : record.glyphs)
      fillOutline(*canvas, document->outlines[g.outlineId], g.fontSize, g.x, g.y, packed(g.red, g.green, g.blue));
    for (const auto& l : record.lines) {
      graphics.setStrokeWidth(float(l.thickness));
      const double x = l.x, y = l.y, w = l.width, h = l.height;
      // The opcode picks how the line crosses its box: 4 and 7 run from (x, y + h) to (x + w, y),
      // 8 takes the other diagonal, 6 draws both, and 5 is level at half height. For x 2, y 3,
      // width 4 and height 2, opcode 5 draws from (2, 4) to (6, 4).
      switch (l.opcode) {
      case 4:
      case 7:
        graphics.drawLine(Line{x, y + h, x + w, y});
        break;
      case 8:
        graphics.drawLine(Line{x, y, x + w, y + h});
        break;
      case 6:
        graphics.drawLine(Line{x, y, x + w, y + h});
        graphics.drawLine(Line{x, y + h, x + w, y});
        break;
      case 5:
        graphics.drawLine(Line{x, y + h * 0.5, x + w, y + h * 0.5});
        break;
      default:
        break;
      }
    }
  }

private:
  void applyBox() {
    width = record.width;
    ascent = record.ascent;
    descent = record.descent;
  }

  // A reference into the document, not a copy; the shared pointer below keeps the record alive for
  // as long as this text exists.
  const ViewStateRecord& record;
  std::shared_ptr<const ViewStateDocument> document;
};

// Builds views from records by mutual recursion. The records passed in must belong to doc, because
// the texts keep references to them after this object is gone.
class Replay {
public:
  Replay(std::shared_ptr<TypesetScene> scene, std::shared_ptr<const ViewStateDocument> doc,
         RecordedFontValues& values)
      : scene(std::move(scene)), doc(std::move(doc)), values(values) {}

  std::shared_ptr<EquationConstruct::Pile> pile(const ViewStateRecord& r) {
    // Rows are built before the anchors are made pending, since a pile nested in a row uses and
    // clears the same field.
    std::vector<std::shared_ptr<SubPhrase>> rows;
    for (const auto& child : r.children)
      rows.push_back(row(child));
    // The row count is passed on in 8 bits, where 256 would wrap to 0.
    if (rows.empty() || rows.size() > 255)
      throw Failure{"a pile needs 1 to 255 rows"};
    EquationModel::Pile settings;
    // Out-of-range alignments read as the scene writes them: centred.
    const int h = r.horizontalAlignment >= 1 && r.horizontalAlignment <= 5 ? r.horizontalAlignment : 2;
    const int v = r.verticalAlignment <= 3 ? r.verticalAlignment : 1;
    settings.set_horizontalalignment(static_cast<EquationModel::HorizontalAlignment>(h));
    settings.set_verticalalignment(static_cast<EquationModel::VerticalAlignment>(v));
    checkFinite(r.alignmentOffsets);
    values.pendingAnchors = r.alignmentOffsets;
    auto p = EquationConstruct::Pile::create(scene, attributeOf(r.state), rows, uint8_t(rows.size()), settings);
    // Cleared before the null check, so anchors this pile did not claim cannot reach the next one.
    values.pendingAnchors.clear();
    if (!p)
      throw Failure{"a pile could not be built"};
    return p;
  }

private:
  static void checkFinite(std::initializer_list<double> numbers) {
    // NaN compares false with everything and would pass the range test alone, hence the separate
    // finiteness test. The limit itself is allowed: 1e6 passes in either sign.
    for (double v : numbers)
      if (!std::isfinite(v) || std::fabs(v) > 1e6)
        throw Failure{"a number that is not finite or out of range"};
  }
  static void checkFinite(const std::vector<double>& numbers) {
    for (double v : numbers)
      checkFinite({v});
  }

  TextAttribute attributeOf(const ViewStateState& s) const {
    TextAttribute a = TypesetScene::defaultAttribute();
    // Scales a channel from 0..255 to 0..1000 with rounding: 255 gives 1000, 51 gives 200 and 128
    // gives 502.
    auto thousandths = [](uint8_t c) { return uint32_t(std::lround(c * 1000.0 / 255.0)); };
    a.setColor(TextColor(0, std::string(), thousandths(s.red), thousandths(s.green), thousandths(s.blue)));
    checkFinite({s.pointSize, s.deltaSize});
    SizeInfo size;
    size.usePointSize = s.usePointSize;
    size.pointSize = s.pointSize;
    size.typeSize = s.typeSize;
    size.deltaSize = s.deltaSize;
    a.setSizeInfo(size);
    return a;
  }

  std::shared_ptr<Text> text(const ViewStateRecord& r) {
    checkFinite({r.width, r.ascent, r.descent, double(r.italicCorrection)});
    for (const auto& g : r.glyphs)
      checkFinite({g.x, g.y, double(g.fontSize)});
    for (const auto& l : r.lines)
      checkFinite({l.thickness, l.x, l.y, l.width, l.height});
    // The numbers are checked before this point because the text keeps a reference to the record
    // and later draws from it without checking again.
    auto t = std::make_shared<ReplayText>(scene, attributeOf(r.state), r, doc);
    if (!t->initialize())
      throw Failure{"a text could not be built"};
    return t;
  }

  // Turns a slot or pile line into a SubPhrase. A missing slot, kind 0, becomes an empty row with
  // the default attribute, so the slots after it keep their index; a kind other than SubPhrase is
  // refused.
  std::shared_ptr<SubPhrase> row(const ViewStateRecord& r) {
    if (r.kind == 0)
      return SubPhrase::create(scene, TypesetScene::defaultAttribute(), {});
    if (r.kind != kSubPhrase)
      throw Failure{"a slot is not a row"};
    std::vector<std::shared_ptr<View>> children;
    for (const auto& child : r.children)
      children.push_back(child.kind == kText ? std::static_pointer_cast<View>(text(child)) : construct(child));
    auto p = std::make_shared<SubPhrase>(scene, attributeOf(r.state));
    if (r.empty) {
      checkFinite({r.width, r.ascent, r.descent});
      // Stored before the row is initialised, so that emptyRowBox can already answer if layout
      // asks for the box during that call.
      values.rowBoxes[p.get()] = {r.width, r.ascent, r.descent};
    }
    if (!p->setChildren(std::move(children)) || !p->initialize())
      throw Failure{"a row could not be built"};
    return p;
  }

  // Builds the slots first, then creates the construct for the record's kind from them and from
  // the flags in its payload.
  std::shared_ptr<View> construct(const ViewStateRecord& r) {
    std::vector<std::shared_ptr<SubPhrase>> slots;
    for (const auto& child : r.children)
      slots.push_back(row(child));
    for (const auto& run : r.glyphRuns)
      checkFinite({run.ascent, run.descent, run.shift, run.width});
    // Must come after the slots are built: constructs inside them fill and clear the same pending
    // list and would wipe out runs set earlier.
    values.pending = runsOf(r);
    const TextAttribute a = attributeOf(r.state);
    // Both helpers tolerate short records: a payload byte that is not there reads as false, and a
    // slot that is not there as null.
    auto flag = [&](size_t i) { return i < r.payload.size() && r.payload[i] != 0; };
    auto slot = [&](size_t i) { return i < slots.size() ? slots[i] : nullptr; };
    std::shared_ptr<View> v;
    using namespace EquationConstruct;
    switch (r.kind) {
    case 3:
      v = Placeholder::create(scene, a, slot(0));
      break;
    case 12: {
      EquationModel::Fraction m;
      m.set_piecefraction(flag(0));
      v = Fraction::create(scene, a, slot(0), slot(1), m);
      break;
    }
    case 13: {
      EquationModel::SkewedFraction m;
      m.set_piecefraction(flag(0));
      m.set_baselinealigned(flag(1));
      v = SkewedFraction::create(scene, a, slot(0), slot(1), m);
      break;
    }
    case 9:
      v = Superscript::create(scene, a, slot(0), flag(0));
      break;
    case 29:
      v = Subscript::create(scene, a, slot(0), flag(0));
      break;
    case 58:
      // The slots go in reversed here: the record's second child is the first argument.
      v = Dualscript::create(scene, a, slot(1), slot(0), flag(0));
      break;
    case 11:
      v = SquareRoot::create(scene, a, slot(0));
      break;
    case 21:
      v = ScriptedRoot::create(scene, a, slot(0), slot(1));
      break;
    case kPile:
      v = pile(r);
      break;
    default:
      throw Failure{"construct kind " + std::to_string(r.kind) + " is not drawn here yet"};
    }
    // Runs the construct never asked for are dropped here, otherwise the next view to ask would
    // take them as its own.
    values.pending.clear();
    if (!v)
      throw Failure{"construct kind " + std::to_string(r.kind) + " could not be built"};
    return v;
  }

  std::vector<GlyphRun> runsOf(const ViewStateRecord& r) const {
    std::vector<GlyphRun> out;
    for (const auto& recorded : r.glyphRuns) {
      // Narrows the ids to 16 bits. replayViewState admits at most 0x10000 outlines, so the
      // highest valid index, 65535, still fits.
      std::vector<uint16_t> glyphs(recorded.outlineIds.begin(), recorded.outlineIds.end());
      GlyphRun run(recorded.vertical ? GlyphRun::kVertical : GlyphRun::kHorizontal, std::move(glyphs),
                   recorded.offsets);
      run.ascent = recorded.ascent;
      run.descent = recorded.descent;
      run.shift = recorded.shift;
      run.width = recorded.width;
      out.push_back(std::move(run));
    }
    return out;
  }

  std::shared_ptr<TypesetScene> scene;
  std::shared_ptr<const ViewStateDocument> doc;
  RecordedFontValues& values;
};

}  // namespace

// Returns the finished scene, or null with the reason in error. On success error is left as it
// was, so callers should test the pointer. Exceptions other than Failure pass through.
std::shared_ptr<TypesetScene> replayViewState(std::shared_ptr<const ViewStateDocument> document, std::string& error) {
  try {
    if (!document)
      throw Failure{"no document"};
    const ViewStateDocument& doc = *document;
    // The value is handed to the math font in 16 bits, so anything above 65535 would be cut off.
    if (doc.unitsPerEm == 0 || doc.unitsPerEm > 0xFFFF)
      throw Failure{"units per em out of range"};
    // Glyph runs hold outline ids in 16 bits.
    if (doc.outlines.size() > 0x10000)
      throw Failure{"too many outlines"};
    // Checked once for all outlines, because the ink and advance answers are computed from these
    // bounds during layout.
    for (const auto& o : doc.outlines) {
      const gfx::RectF b = o.bounds();
      if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom))
        throw Failure{"an outline that is not finite"};
    }
    EquationModel::GlobalSetting setting = TypographySettings::defaultSetting();
    // The entries are matched by position, so the counts must equal those of the default setting
    // exactly; a shorter list would leave defaults mixed in with recorded values.
    if (doc.typeSizes.size() != size_t(setting.typesize_size()) || doc.spacings.size() != size_t(setting.space_size()))
      throw Failure{"the typography block has the wrong number of entries"};
    for (size_t i = 0; i < doc.typeSizes.size(); ++i)
      setting.set_typesize(int(i), doc.typeSizes[i]);
    for (size_t i = 0; i < doc.spacings.size(); ++i)
      setting.set_space(int(i), doc.spacings[i]);
    std::unordered_map<uint8_t, int32_t> constants;
    for (const auto& [index, value] : doc.mathConstants)
      constants[index] = value;
    auto scene = std::make_shared<HostlessTypesetScene>(setting, installedEditorFontSet(std::string()), 0);
    if (!scene->setMathFont(SceneMathFont::fromRecordedConstants(uint16_t(doc.unitsPerEm), std::move(constants))))
      throw Failure{"no math font of the recorded constants"};
    scene->layoutMode = doc.layoutMode;
    auto values = std::make_shared<RecordedFontValues>(document);
    // Has to be attached before the root pile is built, since views ask for recorded runs, boxes
    // and anchors while they are being created. The scene then shares ownership of the values, and
    // through them of the document.
    scene->fontValues = values;
    Replay replay(scene, document, *values);
    scene->rootPile = replay.pile(doc.root);
    scene->rootPile->documentRoot = true;
    return scene;
  } catch (const Failure& f) {
    error = f.message;
    return nullptr;
  }
}

// Measures of the root pile, or a default box for a scene that has none.
SceneBox sceneBox(const TypesetScene& scene) {
  if (!scene.rootPile)
    return {};
  return {scene.rootPile->width, scene.rootPile->ascent, scene.rootPile->descent};
}

void drawScenePicture(TypesetScene& scene, gfx::Canvas& canvas, double scale) {
  // Save and restore keep the scale from affecting what the caller draws on the canvas afterwards.
  canvas.save();
  canvas.scale(float(scale), float(scale));
  scene.draw(*makeGraphicsForCairo(&canvas), false);
  canvas.restore();
}
