// The scene leaves the editor: its native document and its view state, read
// back with the view-state reader and checked against the scene.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/text_format.h>

#include "editor/view/SceneMathFont.h"
#include "editor/view/ViewStateReader.h"
#include "editor/view/ViewStateWriter.h"
#include "vtree_scene_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using vtree_test::SceneTest;

std::string dataFile(const std::string& name) { return std::string(TQ_SOURCE_DIR) + "/editor/edit/tests/data/" + name; }

// Reads the whole file in binary mode, so line ends stay as stored. A file that cannot be opened
// gives an empty string and not an error, so a missing golden file shows up as a mismatch in
// expectGolden.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes two lower-case digits per byte, the high half first, with 32 bytes to a line, so a
// changed byte shows up as a small text difference. {0x01, 0x43} becomes "01 43" and a line end.
std::string hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) {
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
    out += (i % 32 == 31) ? '\n' : ' ';
  }
  // The loop ends on a space unless the length is a multiple of 32. That last separator becomes a
  // line end. Empty input has no last character to replace.
  if (!out.empty())
    out.back() = '\n';
  return out;
}

// Compares with a golden file; TQ_UPDATE_GOLDEN=1 rewrites it.
void expectGolden(const std::string& name, const std::string& actual) {
  const std::string path = dataFile(name);
  // Only the presence of the variable counts, so any value, even 0, rewrites the file. Nothing is
  // compared in such a run.
  if (std::getenv("TQ_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, readFile(path)) << "golden " << name;
}

// Protobuf messages have no equality operator, so the tests compare this text form, both with
// golden files and between two messages.
std::string textOf(const google::protobuf::Message& m) {
  std::string s;
  google::protobuf::TextFormat::PrintToString(m, &s);
  return s;
}

// Helpers that export the live scene and hold the records read back against the views they came
// from.
class SceneExport : public SceneTest {
protected:
  // EXPECT is used because an ASSERT cannot return from a function with a result. After a failed
  // export the caller still gets whatever the output holds.
  Bytes exportBytes() {
    Bytes out;
    EXPECT_TRUE(scene->exportViewState(out));
    return out;
  }

  // The records of a row against the row's views.
  void expectRowMatches(const ViewStateRecord& record, const SubPhrase& row) {
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.empty, row.isEmpty());
    // The row is walked as it is linked: a Text, the construct after it, the Text after that,
    // until a Text has no construct following. A row with one construct gives three views, and the
    // record's children must stand in the same order.
    std::vector<std::shared_ptr<View>> chain;
    for (auto t = row.firstText(); t;) {
      chain.push_back(t);
      auto c = t->nextConstruct();
      if (!c)
        break;
      chain.push_back(c);
      t = c->nextText();
    }
    // The sizes must agree before the loop indexes both lists. The ASSERT ends this helper only,
    // not the test that called it.
    ASSERT_EQ(record.children.size(), chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      auto text = std::dynamic_pointer_cast<Text>(chain[i]);
      // A construct counts only by its place in the chain; its own record is left to the construct
      // tests.
      if (!text)
        continue;
      const auto& r = record.children[i];
      EXPECT_EQ(r.kind, 1);
      // The measures are compared exactly, without a tolerance, so they have to pass through the
      // stream unrounded.
      EXPECT_EQ(r.width, text->width);
      EXPECT_EQ(r.ascent, text->ascent);
      EXPECT_EQ(r.descent, text->descent);
      EXPECT_EQ(r.empty, text->textLength() == 0);
      EXPECT_EQ(r.state.nudgeX, text->nudgeX);
      EXPECT_EQ(r.state.nudgeY, text->nudgeY);
    }
  }
};

TEST_F(SceneExport, ANewSceneExportsOneEmptyLine) {
  const EquationModel::View view = scene->toModel();
  EXPECT_EQ(view.view_type(), EquationModel::ViewType_LineList);
  EXPECT_EQ(view.content().type_url(), "type.googleapis.com/EquationModel.LineList");
  EquationModel::LineList list;
  ASSERT_TRUE(view.content().UnpackTo(&list));
  ASSERT_EQ(list.line_size(), 1);
  // Presence is tested apart from value: these fields must be written even when they hold a
  // default, while the ruler must be absent.
  EXPECT_TRUE(list.has_globalsetting() && list.has_ispile() && list.has_attribute() && list.has_nudgex() &&
              list.has_nudgey() && list.has_horizontalalignment() && list.has_verticalalignment());
  EXPECT_FALSE(list.has_ruler());
  EXPECT_TRUE(list.ispile());
  EXPECT_EQ(list.horizontalalignment(), 1);
  EXPECT_EQ(list.verticalalignment(), 1);
  EXPECT_EQ(textOf(list.globalsetting()), textOf(scene->typographySettings().setting()));
  expectGolden("vexport_empty_scene.model.txt", textOf(list));

  const Bytes bytes = exportBytes();
  // The length is checked first because the next two lines index the stream.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 'C');
  expectGolden("vexport_empty_scene.viewstate.hex", hex(bytes));

  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  EXPECT_EQ(doc->unitsPerEm, scene->mathFontTables()->unitsPerEm());
  EXPECT_EQ(doc->mathConstants.size(), scene->mathFontTables()->constants().size());
  EXPECT_EQ(doc->typeSizes.size(), size_t(scene->typographySettings().setting().typesize_size()));
  EXPECT_EQ(doc->root.kind, 46);
  EXPECT_EQ(doc->root.horizontalAlignment, 1);
  ASSERT_EQ(doc->root.children.size(), 1u);
  expectRowMatches(doc->root.children[0], *line(0));
  // Black, full size, no nudges: no state records at all.
  EXPECT_EQ(doc->root.children[0].children[0].state.pointSize, 0.0);
  // Outlines are stored for glyphs in use, and an empty line has none.
  EXPECT_TRUE(doc->outlines.empty());
}

TEST_F(SceneExport, TypedLinesExportTheirFragmentsAndGlyphs) {
  type(u"x+1");
  const EquationModel::View view = scene->toModel();
  EquationModel::LineList list;
  ASSERT_TRUE(view.content().UnpackTo(&list));
  expectGolden("vexport_x_plus_1.model.txt", textOf(list));

  const Bytes bytes = exportBytes();
  expectGolden("vexport_x_plus_1.viewstate.hex", hex(bytes));
  EXPECT_EQ(exportBytes(), bytes);  // an unchanged scene exports the same bytes

  std::string error;
  auto doc = ViewStateReader::read(bytes, &error);
  ASSERT_TRUE(doc) << error;
  ASSERT_EQ(doc->root.children.size(), 1u);
  expectRowMatches(doc->root.children[0], *line(0));
  const auto& text = doc->root.children[0].children[0];
  // One glyph for each of the three characters; the positions checked below must rise strictly
  // from left to right.
  ASSERT_EQ(text.glyphs.size(), 3u);
  // Black at 12 points: the block writes its size but no colour.
  for (const auto& g : text.glyphs) {
    EXPECT_FLOAT_EQ(g.fontSize, 12.0f);
    EXPECT_EQ(g.red + g.green + g.blue, 0);
  }
  EXPECT_LT(text.glyphs[0].x, text.glyphs[1].x);
  EXPECT_LT(text.glyphs[1].x, text.glyphs[2].x);
  // Three different characters need three outlines. LinesAndRepeatedGlyphs covers the shared case.
  EXPECT_EQ(doc->outlines.size(), 3u);
}

TEST_F(SceneExport, LinesAndRepeatedGlyphs) {
  type(u"aa");
  scene->rootPile->insertRows(1, {SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                                    {makeRun(u"ab")})});
  // The third row holds an empty Text, which must still be exported as a row of its own and match
  // its record.
  scene->rootPile->insertRows(2, {SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                                    {makeRun(u"")})});
  EquationModel::LineList list;
  ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
  ASSERT_EQ(list.line_size(), scene->rootPile->rowCount);
  expectGolden("vexport_three_lines.model.txt", textOf(list));

  auto doc = ViewStateReader::read(exportBytes());
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->root.children.size(), size_t(scene->rootPile->rowCount));
  for (int i = 0; i < scene->rootPile->rowCount; ++i)
    expectRowMatches(doc->root.children[size_t(i)], *line(i));
  // "a" in two lines: one outline, referred to three times.
  size_t glyphs = 0;
  // Glyphs are counted over all rows: "aa" gives 2, "ab" gives 2 and the empty row 0, so 4 in all.
  // They share the outlines of "a" and "b".
  for (const auto& row : doc->root.children)
    for (const auto& t : row.children)
      glyphs += t.glyphs.size();
  EXPECT_EQ(glyphs, 4u);
  EXPECT_EQ(doc->outlines.size(), 2u);
}

TEST_F(SceneExport, DisplayModeAddsTheLayoutRecordAndInlineStreamsKeepTheirBytes) {
  type(u"x");
  const Bytes inlineBytes = exportBytes();
  scene->setLayoutMode(1);
  const Bytes display = exportBytes();
  auto inlineDoc = ViewStateReader::read(inlineBytes);
  auto displayDoc = ViewStateReader::read(display);
  ASSERT_TRUE(inlineDoc && displayDoc);
  EXPECT_EQ(inlineDoc->layoutMode, 0);
  EXPECT_EQ(displayDoc->layoutMode, 1);
  // The two bytes sit right after the typography block, before the root.
  ASSERT_EQ(display.size(), inlineBytes.size() + 2);
  // The layout record is 'S' and the mode. The root's kind, 46, is part of the pattern so that the
  // match must end where the root begins.
  const Bytes needle{'S', 1, 46};
  const size_t at = size_t(std::search(display.begin(), display.end(), needle.begin(), needle.end()) - display.begin());
  // A failed search returns the end, which makes the offset equal to the size.
  ASSERT_LT(at, display.size());
  Bytes without = display;
  // Only 'S' and the mode are cut out; the 46 belongs to the root and stays. What is left must
  // equal the inline stream byte for byte.
  without.erase(without.begin() + long(at), without.begin() + long(at) + 2);
  EXPECT_EQ(without, inlineBytes);
  // Going back to mode 0 must leave no trace in the export.
  scene->setLayoutMode(0);
  EXPECT_EQ(exportBytes(), inlineBytes);

  Bytes badMode = display;
  // The byte after 'S' is the mode. The reader accepts 0 (no record) and 1 above, and must refuse
  // 2.
  badMode[at + 1] = 2;
  EXPECT_FALSE(ViewStateReader::read(badMode));
}

TEST_F(SceneExport, AlignmentsOutsideTheirRangeAreWrittenAsCentred) {
  // The fields are set directly on the pile, so it is the writing of the model that has to replace
  // the values. 0 lies below the range and 7 above it.
  scene->rootPile->horizontalAlignment = 0;
  scene->rootPile->verticalAlignment = 7;
  EquationModel::LineList list;
  ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
  EXPECT_EQ(list.horizontalalignment(), EquationModel::Centered);
  EXPECT_EQ(list.verticalalignment(), 1);
}

TEST_F(SceneExport, RangeCopiesWriteResolvedFontsWhileTheDocumentDoesNot) {
  type(u"x");
  const auto stored = firstText()->fragmentsToModel();
  const auto copied = firstText()->rangeToModel(0, 1);
  ASSERT_EQ(stored.fragmentlist_size(), 1);
  ASSERT_EQ(copied.fragmentlist_size(), 1);
  // The stored form leaves the font out, so the document does not pin the font that layout picked;
  // the copied range names it.
  EXPECT_FALSE(stored.fragmentlist(0).attribute().has_font());
  EXPECT_TRUE(copied.fragmentlist(0).attribute().has_font());
}

TEST_F(SceneExport, AFailingRecordEmptiesTheOutput) {
  // A row without its Text cannot be written.
  scene->rootPile->insertRows(1, {std::make_shared<SubPhrase>(scene, TypesetScene::defaultAttribute())});
  // The output starts with bytes in it, so that being emptied can be told from never being
  // written.
  Bytes out{1, 2, 3};
  EXPECT_FALSE(scene->exportViewState(out));
  EXPECT_TRUE(out.empty());
}

TEST(SceneExportFailure, AMathFontWithoutTablesFailsAfterTheFontByte) {
  SceneMathFont none("/nonexistent/math.otf");
  ViewStateWriter w;
  EXPECT_FALSE(none.writeViewState(w));
  // The 'C' is written before the tables are needed, so it remains in the writer after the
  // failure. Discarding partial output is the caller's task.
  EXPECT_EQ(w.data(), (Bytes{'C'}));

  // A scene without its math font leaves the output untouched.
  auto scene = std::make_shared<HostlessTypesetScene>(TypographySettings::defaultSetting(), installedEditorFontSet(vtree_test::defaultMathFontFile()), 0);
  // Unlike the failing row in AFailingRecordEmptiesTheOutput, this failure comes before the output
  // is touched, so the 7 must survive.
  Bytes out{7};
  EXPECT_FALSE(scene->exportViewState(out));
  EXPECT_EQ(out, Bytes{7});
}

TEST(ViewStateReaderTest, MalformedStreamsAreRejected) {
  const Bytes cases[] = {
      {},
      {0x02},
      {0x01, 'C'},
      {0x01, 'C', 'D', 0xFF, 0x02, 1, 2, 3},
      {0x01, 'C', 'D', 10, 200},
      {0x01, 'C', 'D', 10, 0, '?', 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F},
      {0x01, 'C', 'D', 10, 0, '?', 0, 0, 46, 1, 'P', 1, 1, 0, 0},
      {0x01, 'C', 'D', 10, 0, '?', 0, 0, 46, 0, 'P', 1, 1, 0, 0, 0xAA},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ViewStateReader::read(c, &error)) << hex(c);
    // Every refusal has to come with a message, not just a null document.
    EXPECT_FALSE(error.empty());
  }
  // Nesting beyond the cap is refused, not followed.
  Bytes deep{0x01, 'C', 'D', 10, 0, '?', 0, 0};
  // Each round appends the same nine bytes, 1800 in all, to reach a nesting of 200.
  for (int i = 0; i < 200; ++i)
    for (uint8_t b : {uint8_t(46), uint8_t(1), uint8_t('P'), uint8_t(1), uint8_t(1), uint8_t(0), uint8_t(2),
                      uint8_t('P'), uint8_t(0)})
      deep.push_back(b);
  EXPECT_FALSE(ViewStateReader::read(deep));
}

}  // namespace
