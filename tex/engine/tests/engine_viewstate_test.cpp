// The view-state stream: encodings, golden bytes of small renders, the glyph
// table, and a full round trip through the test reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/graphics/Font.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/TextView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/ViewState.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/engine/TeXRender.h"
#include "tex/fonts/StartupTables.h"
#include "tex/engine/tests/engine_test_support.h"
#include "tex/engine/tests/engine_viewstate_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The context may stay null for trees of struts, rules and plain containers; the tests with glyphs
// or text pass one so that outlines can be looked up.
Bytes exported(const tex::TeXRender& r, const tex::TeXContext* context = nullptr) {
  Bytes out;
  r.exportViewState(out, context);
  return out;
}

// Little-endian bytes of a float, for writing expectations.
Bytes f(float v) {
  Bytes b;
  tex::writeFloat32(b, v);
  return b;
}

// Joins the pieces of an expected stream, so an expectation can be laid out field by field as the
// records are.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Arguments follow the order of the record's dimensions, width, height, depth, with the shift
// fixed at 0.
std::shared_ptr<view::View> strut(float w, float h = 0, float d = 0) {
  return std::make_shared<view::StrutView>(w, h, d, 0);
}

}  // namespace

// The cases sit on both sides of each change of form: 254 and 255, 65535 and 65536, and the first
// value that needs eight bytes. 255 needs the long form although it fits a byte, because 0xFF is
// the escape.
TEST(ViewStateEncoding, VarUInt) {
  const std::vector<std::pair<uint64_t, Bytes>> cases{
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0x00, 0xFF, 0x00}},
      {65535, {0xFF, 0x00, 0xFF, 0xFF}},
      {65536, {0xFF, 0x01, 0x00, 0x00, 0x01, 0x00}},
      {0xFF000000u, {0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF}},
      {0x100000000ull, {0xFF, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto& [value, bytes] : cases) {
    Bytes out{0xAA};  // never cleared: the writer appends
    tex::VarUIntWriter(out, value);
    EXPECT_EQ(out, cat({{0xAA}, bytes})) << value;
    // Drops the 0xAA seed, so the reader starts at the number itself.
    Bytes body(out.begin() + 1, out.end());
    EXPECT_EQ(enginetest::ViewStateReader(body).varuint(), value);
  }
}

// Pins the header order, left, right, top, bottom, by giving each inset its own value: 3, 5, 4, 6
// in the stream. A foreground of 0 is written as opaque black, 0xFF000000. With no root, the end
// byte 0x11 and a path count of 0 close the stream.
TEST(ViewStateGolden, RenderWithoutRoot) {
  tex::TeXRender r(nullptr, 20, true);
  r.foreground = 0x00000000u;
  r.left = 3;
  r.top = 4;
  r.right = 5;
  r.bottom = 6;
  const Bytes expected{0x00, 0x00, 0xA0, 0x41, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x00,
                       0x05, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x11, 0x00};
  EXPECT_EQ(exported(r), expected);
}

TEST(ViewStateGolden, SmallBoxTrees) {
  // Text size 20, the default foreground in its six-byte form, and four zero insets.
  const Bytes header20 = cat({f(20), {0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF}, Bytes(16, 0)});

  // An empty row, a colour box without child.
  {
    tex::TeXRender r(std::make_shared<view::HorizontalView>(), 20, true);
    EXPECT_EQ(exported(r), cat({header20, {0x07}, Bytes(16, 0), {0x11}, {0x00}}));
  }
  {
    // The stream has the colours in the reverse of the constructor's order: the last argument, 0,
    // comes first as one byte, then 0xFF00FF00. Zero stays zero here, unlike in the render's
    // foreground. The first 0x11 stands for the missing child, and no further end byte follows for
    // the box.
    tex::TeXRender r(std::make_shared<view::ColorView>(nullptr, 0xFF00FF00u, 0x00000000u), 20, true);
    EXPECT_EQ(exported(r), cat({header20, {0x09}, Bytes(16, 0), {0x00}, {0xFF, 0x01, 0x00, 0xFF, 0x00, 0xFF},
                                {0x11}, {0x00}}));
  }
  // A fraction-like column: strut over a rule over a strut, in a scaled row.
  {
    // The column takes its height from the first child, 0.5, and counts the rest as depth: the
    // rule's 0.25 plus the last strut's 0.25 gives 0.5. Its width is that of the widest child, 1,
    // which the scale of 2 doubles to 2 in the enclosing records.
    auto column = view::makeVerticalView();
    column->add(strut(1, 0.5f));
    column->add(std::make_shared<view::RuleView>(0.25f, 1, 0, 0xFFFF0000u, false));
    column->add(strut(0.5f, 0, 0.25f));
    auto row = std::make_shared<view::HorizontalView>();
    row->add(std::make_shared<view::ScaleView>(column, 2, 1));
    tex::TeXRender r(row, 10, false);  // insets 1 (10 * 0.18)
    const Bytes insets = cat({{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}});
    // Each line is one record. After the column's four dimensions comes one extra float, then the
    // children, then the end byte of its list.
    const Bytes columnRecord =
        cat({{0x08}, f(1), f(0.5f), f(0.5f), f(0), f(0),
             {0x00}, f(1), f(0.5f), f(0), f(0),
             {0x05}, f(1), f(0.25f), f(0), f(0), {0xFF, 0x01, 0x00, 0x00, 0xFF, 0xFF}, f(0),
             {0x00}, f(0.5f), f(0), f(0.25f), f(0),
             {0x11}});
    // Only the row adds an end byte after columnRecord, because the scale box with its single
    // child present writes none.
    const Bytes expected = cat({f(10), {0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF}, insets,
                                {0x07}, f(2), f(0.5f), f(0.5f), f(0),
                                {0x0A}, f(2), f(0.5f), f(0.5f), f(0), f(2), f(1), columnRecord,
                                {0x11}, {0x00}});
    EXPECT_EQ(exported(r), expected);
  }
}

// Supplies a context on the real resource folder, so that glyph indices and outlines can be
// exported. If SetUp skips or fails, the test body does not run and never sees the null context.
class ViewStateWithFonts : public ::testing::Test {
protected:
  void SetUp() override {
    if (!enginetest::haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
    context = std::make_unique<tex::TeXContext>(enginetest::resourceFolder().string(),
                                                std::make_shared<enginetest::ToyFrontEnd>(), error, message);
    ASSERT_FALSE(error) << message;
  }

  // Builds a character box with made-up metrics, width 0.5 and height 0.7, so the expected
  // dimensions do not depend on the font. The outline does: it is found through the font id and
  // code at export.
  std::shared_ptr<view::CharView> glyph(const char* fontName, uint16_t code) {
    const int id = fontManager::fontIdByName(fontName);
    auto m = std::make_shared<fontManager::Metrics>(fontManager::Metrics{0.5f, 0.7f, 0, 0, 1});
    return std::make_shared<view::CharView>(fontManager::Char(code, nullptr, id, m));
  }

  // Filled by the context's constructor; the round-trip test hands the same pair to LineView.
  bool error = false;
  std::string message;
  std::unique_ptr<tex::TeXContext> context;
};

// Table entries are numbered in order of first use and keyed by font as well as glyph: the second
// cmr10 a reuses entry 0, the cmmi10 a gets its own entry 1, and b becomes 2. Four boxes thus need
// three paths.
TEST_F(ViewStateWithFonts, GlyphTableSharesOutlinesPerFontAndGlyph) {
  auto row = std::make_shared<view::HorizontalView>();
  row->add(glyph("cmr10", 'a'));
  row->add(glyph("cmr10", 'a'));
  row->add(glyph("cmmi10", 'a'));
  row->add(glyph("cmr10", 'b'));
  tex::TeXRender r(row, 20, true);
  // The temporary bytes live until the end of the full expression, long enough for read() to copy
  // everything out of them.
  const auto doc = enginetest::ViewStateReader(exported(r, context.get())).read();
  ASSERT_EQ(doc.root.children.size(), 4u);
  std::vector<uint32_t> indices;
  for (const auto& c : doc.root.children) {
    ASSERT_TRUE(c.hasGlyph);
    indices.push_back(c.glyph);
  }
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 0, 1, 2}));
  ASSERT_EQ(doc.paths.size(), 3u);
  // SVG path data has to begin with a moveto, so the first letter is enough to tell an outline
  // from other text.
  for (const auto& p : doc.paths) EXPECT_EQ(p.substr(0, 1), "M");
}

// Covers two ways to have no outline, a space and a font name that is not known. Neither may take
// a number in the table, so the x between them still gets index 0 and is the only path.
TEST_F(ViewStateWithFonts, GlyphWithoutOutlineIsMarkedAbsent) {
  if (!std::filesystem::exists(enginetest::tinos("Regular"))) GTEST_SKIP() << "Tinos not installed";
  fontManager::FontInfo::loadTimesNewRoman(enginetest::tinos("Regular"));
  auto row = std::make_shared<view::HorizontalView>();
  row->add(glyph("TimesNewRoman", ' '));
  row->add(glyph("TimesNewRoman", 'x'));
  row->add(glyph("no such font", 'x'));
  tex::TeXRender r(row, 20, true);
  const Bytes bytes = exported(r, context.get());
  const auto doc = enginetest::ViewStateReader(bytes).read();
  ASSERT_EQ(doc.root.children.size(), 3u);
  EXPECT_FALSE(doc.root.children[0].hasGlyph);
  EXPECT_TRUE(doc.root.children[1].hasGlyph);
  EXPECT_EQ(doc.root.children[1].glyph, 0u);
  EXPECT_FALSE(doc.root.children[2].hasGlyph);
  EXPECT_EQ(doc.paths.size(), 1u);
  // The space's record ends with the marker 0 right after its italic correction.
  const Bytes spaceRecord = cat({{0x02}, f(0.5f), f(0.7f), f(0), f(0), f(1), f(0), {0x00}});
  // That is 4 bytes of text size, 6 of foreground in its long form, 16 of insets and 17 of row
  // prefix, so the first child starts at byte 43.
  const size_t rootStart = 4 + 6 + 16 + 17;  // header, then the row's opcode and dimensions
  EXPECT_TRUE(std::equal(spaceRecord.begin(), spaceRecord.end(), bytes.begin() + rootStart));
}

// Indices share the number encoding, so the 256th glyph, index 255, is the first one that no
// longer fits a single byte.
TEST_F(ViewStateWithFonts, IndexAbove254UsesTheLongForm) {
  if (!std::filesystem::exists(enginetest::tinos("Regular"))) GTEST_SKIP() << "Tinos not installed";
  fontManager::FontInfo::loadTimesNewRoman(enginetest::tinos("Regular"));
  const int id = fontManager::fontIdByName("TimesNewRoman");
  auto font = fontManager::fontById(id, context.get());
  ASSERT_TRUE(font);
  auto row = std::make_shared<view::HorizontalView>();
  std::set<uint16_t> glyphs;
  for (int code = 0x21; code < 0x500 && glyphs.size() < 256; ++code) {
    const uint16_t g = font->glyphId(code);
    std::string svg;
    // Code points that map to a glyph already taken would share its table entry, and glyph 0 or an
    // empty outline would not serve as a fresh one. Skipping them keeps each child's position
    // equal to its index.
    if (g == 0 || glyphs.count(g) || !font->glyphOutlineSvg(g, svg) || svg.empty()) continue;
    glyphs.insert(g);
    row->add(glyph("TimesNewRoman", static_cast<uint16_t>(code)));
  }
  // Without 256 distinct outlines in the scanned range the checks below would not reach the long
  // form.
  ASSERT_EQ(glyphs.size(), 256u);
  tex::TeXRender r(row, 20, true);
  const Bytes bytes = exported(r, context.get());
  const auto doc = enginetest::ViewStateReader(bytes).read();
  ASSERT_EQ(doc.root.children.size(), 256u);
  EXPECT_EQ(doc.root.children[254].glyph, 254u);
  EXPECT_EQ(doc.root.children[255].glyph, 255u);
  EXPECT_EQ(doc.paths.size(), 256u);
  // Count of paths: 256 in the long form.
  const Bytes count256{0xFF, 0x00, 0x00, 0x01};
  // The count's offset depends on the length of all the records before it, so it is searched for
  // instead of computed.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), count256.begin(), count256.end()), bytes.end());
}

// Gives one row of differing boxes distinctive field values and checks them after decoding. Since
// records carry no length, a field written too long or too short in one box would derail the boxes
// after it or the final length check.
TEST_F(ViewStateWithFonts, EveryBoxKindRoundTrips) {
  std::vector<float> points{0, 0, 1, 1, 1, 0, 0, 1};
  auto line = std::make_shared<view::LineView>(points, 0.05f, error, message);
  auto text = std::make_shared<view::TextView>(context->textFontRecord, L"Ab", 0, 1.0f, nullptr);
  auto framed = std::make_shared<view::FramedView>(glyph("cmr10", 'x'), 0.05f, 0.1f);
  framed->lineColor = 0xFF0000FFu;
  // A null child makes this the case of a decorator that writes the end byte in place of its
  // child.
  auto oval = std::make_shared<view::OvalView>(nullptr, 0.05f, 0.1f);
  oval->multiplier = 0.5f;
  auto shadow = std::make_shared<view::ShadowView>(strut(1, 1), 0.05f, 0.1f);
  shadow->shadowSize = 0.2f;
  auto rotated = std::make_shared<view::RotateView>(glyph("cmr10", 'R'), 90, 0, 0);
  auto glue = std::make_shared<view::GlueView>(0.3f, 0.1f, 0.2f);
  auto bar = std::make_shared<view::OverBar>(glyph("cmr10", 'b'), 0.1f, 0.05f);

  auto row = std::make_shared<view::HorizontalView>();
  // The element type is spelled out because the pointers have different classes, from which no
  // common list type could be deduced.
  for (auto b : std::initializer_list<std::shared_ptr<view::View>>{line, text, framed, oval, shadow, rotated, glue, bar})
    row->add(b);
  tex::TeXRender r(row, 30, false);
  r.foreground = 0xFF112233u;
  const auto doc = enginetest::ViewStateReader(exported(r, context.get())).read();

  EXPECT_FLOAT_EQ(doc.textSize, 30);
  EXPECT_EQ(doc.foreground, 0xFF112233u);
  // 30 * 0.18 is 5.4, and the inset keeps the whole part.
  EXPECT_EQ(doc.left, 5);
  ASSERT_EQ(doc.root.opcode, tex::kViewStateRow);
  std::vector<uint8_t> ops;
  for (const auto& c : doc.root.children) ops.push_back(c.opcode);
  // In row order: line, text, framed, oval, shadow, rotated, glue and, as 8, the bar, which is
  // exported as an ordinary column and has no opcode of its own.
  EXPECT_EQ(ops, (std::vector<uint8_t>{4, 3, 13, 14, 15, 12, 1, 8}));
  const auto& kids = doc.root.children;
  EXPECT_EQ(kids[0].floats, (std::vector<float>{0, 0, 1, 1, 1, 0, 0, 1, 0.05f}));
  EXPECT_TRUE(kids[1].hasOutline);
  EXPECT_EQ(kids[1].outline.substr(0, 1), "M");
  // The background, left unset here, comes first as 0; the line colour is second.
  EXPECT_EQ(kids[2].colours, (std::vector<uint64_t>{0, 0xFF0000FFu}));
  ASSERT_EQ(kids[2].children.size(), 1u);
  EXPECT_TRUE(kids[2].children[0].hasGlyph);
  EXPECT_TRUE(kids[3].children.empty());
  EXPECT_EQ(kids[3].floats[3], 0.5f);
  EXPECT_EQ(kids[4].floats[2], 0.2f);
  // The constructor took 90 degrees, but the stream holds the angle in radians.
  EXPECT_FLOAT_EQ(kids[5].floats[0], static_cast<float>(tex::pi / 2));
  EXPECT_EQ(kids[6].floats, (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(kids[7].children.size(), 4u);  // strut, rule, kern, child
  // Every glyph index points into the table.
  std::function<void(const enginetest::Record&)> check = [&](const enginetest::Record& rec) {
    if (rec.hasGlyph) {
      EXPECT_LT(rec.glyph, doc.paths.size());
    }
    for (const auto& c : rec.children) check(c);
  };
  // Starts at the root and recurses, so glyphs nested in the frame, the rotation and the bar are
  // checked too, not just the row's direct children.
  check(doc.root);
}
