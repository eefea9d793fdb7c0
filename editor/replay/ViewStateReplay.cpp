/*
 * Rebuilds a typeset scene from a recorded view state, using the recorded measurements and
 * outlines, and paints it. replayViewState checks the document, sets up the scene's typography and
 * math constants, and lets Replay walk the record tree from the root pile. There constructs hold
 * rows, and rows hold texts or further constructs. The font values a construct needs pass through
 * one shared RecordedFontValues object, filled just before each build and emptied after it.
 * Problems are thrown as ReplayFailure and come out as a null scene with a message. sceneBox and
 * drawScenePicture work on the finished scene.
 */
#include "editor/replay/ViewStateReplay.h"

#include <cmath>

#include "editor/edit/HostlessTypesetScene.h"
#include "editor/replay/ViewStateReplayKinds.h"
#include "editor/replay/ViewStateReplayValues.h"
#include "editor/view/Graphics.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "gfx/Canvas.h"

namespace {

// Kind numbers as they stand in the records. Kind 0 has no constant; row() takes it as an empty
// slot.
constexpr uint8_t kText = 1;
constexpr uint8_t kSubPhrase = 2;
constexpr uint8_t kPile = 46;

// A Text of fixed box drawing its recorded glyphs and lines.
class ReplayText : public Text {
public:
  // The document holds the record and outlines and lives as long as the scene's values.
  ReplayText(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, const ViewStateRecord& record,
             std::shared_ptr<const ViewStateDocument> document)
      : Text(std::move(scene), std::move(attribute), u"", {}), record(record), document(std::move(document)) {}

  // The base class sets itself up with an empty string first. The recorded box goes in afterwards,
  // so it is the one that stays.
  bool initialize() override {
    if (!Text::initialize())
      return false;
    applyBox();
    return true;
  }
  float italicCorrection() const override { return record.italicCorrection; }
  // A recorded text counts as one unit however many glyphs it draws; only empty or not empty can
  // be told apart.
  uint32_t textLength() const override { return record.empty ? 0 : 1; }
  // This and the empty overrides below keep later changes of content, font, colour or size away
  // from the recorded box and glyphs.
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
    for (const auto& g : record.glyphs)
      fillReplayOutline(*canvas, document->outlines[g.outlineId], g.fontSize, g.x, g.y, replayColor(g.red, g.green, g.blue));
    for (const auto& l : record.lines) {
      graphics.setStrokeWidth(float(l.thickness));
      const double x = l.x, y = l.y, w = l.width, h = l.height;
      // Each opcode draws lines within the recorded box. For x = y = 0, w = 10 and h = 4, opcodes
      // 4 and 7 run from (0, 4) to (10, 0), 8 runs from (0, 0) to (10, 4), 6 draws both diagonals
      // and 5 a level line at 2. Other opcodes draw nothing.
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

  // Refers into the document and is not a copy; the shared pointer below keeps it valid.
  const ViewStateRecord& record;
  std::shared_ptr<const ViewStateDocument> document;
};

class Replay {
public:
  Replay(std::shared_ptr<TypesetScene> scene, std::shared_ptr<const ViewStateDocument> doc,
         RecordedFontValues& values)
      : scene(std::move(scene)), doc(std::move(doc)), values(values) {}

  // Builds one construct after its slots. Building a slot can come back here for nested
  // constructs, which fill and clear the same values.pending. The runs of this record may
  // therefore be set only once all its slots are done.
  std::shared_ptr<View> construct(const ViewStateRecord& r) {
    ReplayBuilder build = replayBuilderFor(r.kind);
    if (!build)
      throw ReplayFailure{"construct kind " + std::to_string(r.kind) + " is not drawn here yet"};
    std::vector<std::shared_ptr<SubPhrase>> slots;
    for (const auto& child : r.children)
      slots.push_back(row(child));
    for (const auto& run : r.glyphRuns)
      checkReplayNumbers({run.ascent, run.descent, run.shift, run.width});
    values.pending = runsOf(r);
    ReplayInput in{scene, r, replayAttribute(r.state), std::move(slots), values};
    std::shared_ptr<View> v = build(in);
    // Cleared before the result is checked, so a failed build leaves no runs or measures behind
    // for another construct.
    values.pending.clear();
    values.pendingMeasures.reset();
    if (!v)
      throw ReplayFailure{"construct kind " + std::to_string(r.kind) + " could not be built"};
    return v;
  }

private:
  std::shared_ptr<Text> text(const ViewStateRecord& r) {
    checkReplayNumbers({r.width, r.ascent, r.descent, double(r.italicCorrection)});
    for (const auto& g : r.glyphs)
      checkReplayNumbers({g.x, g.y, double(g.fontSize)});
    for (const auto& l : r.lines)
      checkReplayNumbers({l.thickness, l.x, l.y, l.width, l.height});
    auto t = std::make_shared<ReplayText>(scene, replayAttribute(r.state), r, doc);
    if (!t->initialize())
      throw ReplayFailure{"a text could not be built"};
    return t;
  }

  // Builds a slot. Kind 0 gives an empty row with default attributes; otherwise the record has to
  // be a row, whose children are texts or constructs built in recorded order.
  std::shared_ptr<SubPhrase> row(const ViewStateRecord& r) {
    if (r.kind == 0)
      return SubPhrase::create(scene, TypesetScene::defaultAttribute(), {});
    if (r.kind != kSubPhrase)
      throw ReplayFailure{"a slot is not a row"};
    std::vector<std::shared_ptr<View>> children;
    for (const auto& child : r.children)
      children.push_back(child.kind == kText ? std::static_pointer_cast<View>(text(child)) : construct(child));
    auto p = std::make_shared<SubPhrase>(scene, replayAttribute(r.state));
    if (r.empty) {
      checkReplayNumbers({r.width, r.ascent, r.descent});
      // The recorded box of an empty row is filed under the row's address, and before
      // initialize(), so that it can be found while the row is set up.
      values.rowBoxes[p.get()] = {r.width, r.ascent, r.descent};
    }
    if (!p->setChildren(std::move(children)) || !p->initialize())
      throw ReplayFailure{"a row could not be built"};
    return p;
  }

  std::vector<GlyphRun> runsOf(const ViewStateRecord& r) const {
    std::vector<GlyphRun> out;
    for (const auto& recorded : r.glyphRuns) {
      // Ids shrink to 16 bits here. With at most 65536 outlines the highest index is 65535, which
      // still fits.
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

// Returns null and sets error when a check or a build fails; on success error is left untouched.
// Exceptions other than ReplayFailure pass through to the caller.
std::shared_ptr<TypesetScene> replayViewState(std::shared_ptr<const ViewStateDocument> document, std::string& error) {
  try {
    if (!document)
      throw ReplayFailure{"no document"};
    const ViewStateDocument& doc = *document;
    // The value is cast to 16 bits further down, where 65536 would turn into 0.
    if (doc.unitsPerEm == 0 || doc.unitsPerEm > 0xFFFF)
      throw ReplayFailure{"units per em out of range"};
    // Glyph runs hold outline ids in 16 bits.
    if (doc.outlines.size() > 0x10000)
      throw ReplayFailure{"too many outlines"};
    for (const auto& o : doc.outlines) {
      const gfx::RectF b = o.bounds();
      if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom))
        throw ReplayFailure{"an outline that is not finite"};
    }
    EquationModel::GlobalSetting setting = TypographySettings::defaultSetting();
    // The defaults fix how many entries there must be, so the loops below replace each of them and
    // no default value is left in the replay.
    if (doc.typeSizes.size() != size_t(setting.typesize_size()) || doc.spacings.size() != size_t(setting.space_size()))
      throw ReplayFailure{"the typography block has the wrong number of entries"};
    for (size_t i = 0; i < doc.typeSizes.size(); ++i)
      setting.set_typesize(int(i), doc.typeSizes[i]);
    for (size_t i = 0; i < doc.spacings.size(); ++i)
      setting.set_space(int(i), doc.spacings[i]);
    std::unordered_map<uint8_t, int32_t> constants;
    // If an index occurs twice, the later value wins.
    for (const auto& [index, value] : doc.mathConstants)
      constants[index] = value;
    auto scene = std::make_shared<HostlessTypesetScene>(setting, installedEditorFontSet(std::string()), 0);
    if (!scene->setMathFont(SceneMathFont::fromRecordedConstants(uint16_t(doc.unitsPerEm), std::move(constants))))
      throw ReplayFailure{"no math font of the recorded constants"};
    // The layout mode, like the math font above and the font values below, is set before the first
    // construct is built.
    scene->layoutMode = doc.layoutMode;
    auto values = std::make_shared<RecordedFontValues>(document);
    scene->fontValues = values;
    Replay replay(scene, document, *values);
    if (doc.root.kind != kPile)
      throw ReplayFailure{"the root is not a pile"};
    // The static cast is unchecked at run time and relies on the kind test just above.
    scene->rootPile = std::static_pointer_cast<EquationConstruct::Pile>(replay.construct(doc.root));
    scene->rootPile->documentRoot = true;
    return scene;
  } catch (const ReplayFailure& f) {
    error = f.message;
    return nullptr;
  }
}

// Without a root pile the box is all zeros.
SceneBox sceneBox(const TypesetScene& scene) {
  if (!scene.rootPile)
    return {};
  return {scene.rootPile->width, scene.rootPile->ascent, scene.rootPile->descent};
}

// The scale applies to this picture alone: save and restore put the caller's canvas state back.
void drawScenePicture(TypesetScene& scene, gfx::Canvas& canvas, double scale) {
  canvas.save();
  canvas.scale(float(scale), float(scale));
  scene.draw(*makeGraphicsForCairo(&canvas), false);
  canvas.restore();
}
