// The engine context: construction, the render entry (display or inline,
// width, errors) and the per-render state that every render starts from.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"
#include "tex/fonts/StartupTables.h"

namespace {

// Renders small LaTeX sources through one TeXContext and checks the boxes that come back. SetUp
// builds the context on the real glyph files with a toy front end, and render() passes a source to
// renderLatex and keeps the error flag and message for the test to read. Some tests look at the
// returned box tree and its pixel sizes. Others change global tables during a render and expect
// them back afterwards. The last test works on RenderState alone, the scope that saves and
// restores such values.
class Context : public ::testing::Test {
protected:
  // Skipping or a failed assertion here keeps the test body from running, so no test meets a null
  // context.
  void SetUp() override {
    if (!enginetest::haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
    frontEnd = std::make_shared<enginetest::ToyFrontEnd>();
    context = std::make_unique<tex::TeXContext>(enginetest::resourceFolder().string(), frontEnd, error, message);
    ASSERT_FALSE(error) << message;
  }

  // Clears the error state first, so what a test reads afterwards belongs to this call alone. The
  // text size is fixed at 20, which the textSize checks below rely on.
  std::shared_ptr<tex::TeXRender> render(const std::wstring& latex, int width = 400, float lineSpace = 0) {
    error = false;
    message.clear();
    return context->renderLatex(latex, width, 20, lineSpace, 0xFF000000u, error, message);
  }

  bool error = false;
  std::string message;
  std::shared_ptr<enginetest::ToyFrontEnd> frontEnd;
  std::unique_ptr<tex::TeXContext> context;
};

}  // namespace

TEST(ContextConstruction, NeedsAResourceFolderWithItsFonts) {
  // An existing but empty folder must fail too: it would give an engine that draws nothing.
  const auto empty = std::filesystem::temp_directory_path() / ("tq-empty-latex-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  // Three ways to have no fonts: no path, a missing folder, and a folder with nothing in it.
  for (const std::string& folder : {std::string(), std::string("/nonexistent/latex"), empty.string()}) {
    bool error = false;
    std::string message;
    tex::TeXContext context(folder, std::make_shared<enginetest::ToyFrontEnd>(), error, message);
    EXPECT_TRUE(error) << folder;
    EXPECT_FALSE(message.empty()) << folder;
    // A failed construction still yields an object, but one without a builder.
    EXPECT_FALSE(context.builder);
  }
  // Works without a recursive delete because nothing was written into the folder.
  std::filesystem::remove(empty);
}

TEST_F(Context, DisplayedSourcesAreCentredInTheWidth) {
  auto displayed = render(L"$$ab$$");
  ASSERT_TRUE(displayed) << message;
  auto bracket = render(L"\\[ab\\]");
  ASSERT_TRUE(bracket) << message;
  // The leading space matters: the source no longer begins with $$, so it is set inline at its own
  // width instead of filling the 400 pixels.
  auto inlineOne = render(L" $$ab$$");
  ASSERT_TRUE(inlineOne) << message;
  EXPECT_EQ(displayed->getWidth(), 400);
  EXPECT_EQ(bracket->getWidth(), 400);
  EXPECT_LT(inlineOne->getWidth(), 100);
  EXPECT_GT(inlineOne->getWidth(), 0);
  // Centred: the leading strut takes half the rest.
  ASSERT_EQ(displayed->box->children.size(), 3u);
  // The three children are strut, formula, strut. A formula 40 wide, for example, leaves 360, so
  // each strut gets 180.
  EXPECT_NEAR(displayed->box->children[0]->width, displayed->box->children[2]->width, 1e-5);
}

TEST_F(Context, WidthZeroKeepsTheFormulasOwnBox) {
  auto r = render(L"abc", 0);
  auto inLine = render(L"abc", 400);
  ASSERT_TRUE(r && inLine);
  // The row itself, not a row wrapped around it.
  EXPECT_GT(r->box->children.size(), 1u);
  EXPECT_EQ(inLine->box->children.size(), 1u);
  // The wrapping row adds no width: an inline source is not padded out to the 400 it was offered.
  EXPECT_EQ(r->getWidth(), inLine->getWidth());
}

TEST_F(Context, LongInlineSourcesBreakIntoLines) {
  const std::wstring sum = L"a+b+c+d+e+f+g+h+i+j+k=l+m+n+o+p+q+r";
  // A width of 10000 is far more than the sum needs, which gives the height of a single line to
  // compare with.
  auto oneLine = render(sum, 10000, 10);
  auto broken = render(sum, 100, 10);
  ASSERT_TRUE(oneLine && broken);
  EXPECT_LE(broken->getWidth(), 100);
  // Two lines as tall as the single one, plus a gap, already exceed twice its height.
  EXPECT_GT(broken->getHeight(), 2 * oneLine->getHeight());
}

TEST_F(Context, EmptySourceAndParseErrors) {
  // An empty source is a valid one: it gives a render of height 0, not a null pointer.
  auto empty = render(L"");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(error);
  EXPECT_EQ(empty->getHeight(), 0);

  auto before = render(L"ab");
  ASSERT_TRUE(before);
  auto failed = render(L"\\fail");
  EXPECT_FALSE(failed);
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "Unknown symbol or command or predefined TeXFormula: 'fail'");
  EXPECT_EQ(before->box->children.size(), 1u);  // the earlier render is untouched
}

TEST_F(Context, TextFontsPerBlock) {
  const fontManager::UnicodeBlock cyrillic{0x0400, 0x04FF};
  EXPECT_FALSE(context->isBlockLoaded(cyrillic));
  auto fonts = context->textFontsForBlock(cyrillic);
  EXPECT_EQ(fonts->sansSerif, "SansSerif");
  EXPECT_EQ(fonts->serif, "Serif");
  EXPECT_TRUE(context->isBlockLoaded(cyrillic));
  // The first request loaded the block; a second one returns the same fonts object.
  EXPECT_EQ(context->textFontsForBlock(cyrillic), fonts);
}

TEST_F(Context, EveryRenderStartsFromTheSameState) {
  // A reference to the live settings, while the next line takes a copy; comparing the two at the
  // end shows whether the render put them back.
  auto& settings = fontManager::generalSettings();
  const auto settingsBefore = settings;
  const auto coloursBefore = context->colorTable.colors;
  const auto fontBefore = context->textFontRecord.font;
  float magnificationSeen = 0;
  std::shared_ptr<tex::TeXRender> inside;
  // Runs while \set is being rendered and changes one value of each kind: a colour, a column type,
  // the size factors, the magnification and the text font.
  frontEnd->onSet = [&](tex::TeXContext& c) {
    c.colorTable.define("mycolour", 0xFF123456u);
    tex::columnTypes()[L"C"] = L">{\\centering}p{1cm}";
    fontManager::DefaultTeXFont::setSizeFactors(10, 12, 8, 6);
    fontManager::DefaultTeXFont::setMagnification(2000);
    c.textFontRecord.setTextFont("SansSerif");
    // Read inside the callback because the value is back to 0 once the render has returned.
    magnificationSeen = fontManager::DefaultTeXFont::magnification();
  };
  inside = render(L"\\set");
  ASSERT_TRUE(inside);
  EXPECT_FLOAT_EQ(magnificationSeen, 2);
  // The magnification of 2000 counts as a factor of 2, so the requested size 20 becomes 40.
  EXPECT_FLOAT_EQ(inside->textSize, 40);  // the setting applied to its own render

  EXPECT_EQ(context->colorTable.colors, coloursBefore);
  EXPECT_EQ(tex::columnTypes().count(L"C"), 0u);
  EXPECT_EQ(settings, settingsBefore);
  EXPECT_EQ(fontManager::DefaultTeXFont::magnification(), 0);
  EXPECT_EQ(fontManager::DefaultTeXFont::defaultSize(), -1);
  EXPECT_EQ(context->textFontRecord.font, fontBefore);

  auto after = render(L"ab");
  ASSERT_TRUE(after);
  // Back to 20: with the magnification reset, the doubling does not carry over.
  EXPECT_FLOAT_EQ(after->textSize, 20);
}

TEST(RenderState, SavesOnChangeOnlyWhenAsked) {
  tex::RenderState state;
  int eager = 1;
  std::map<std::wstring, int> table{{L"a", 1}};
  std::map<std::wstring, int> untouched{{L"a", 1}};
  // Registered this way, a value is saved when the outermost scope opens, with no notice of the
  // change needed.
  state.addValue(eager);
  state.addValueOnChange(table);
  state.addValueOnChange(untouched);
  {
    tex::RenderState::Scope scope(state);
    eager = 2;
    // Must come before the change, since the snapshot is taken from the value as it stands now.
    state.willChange(&table);
    table[L"b"] = 2;
    state.willChange(&table);  // a second call keeps the first snapshot
    table[L"c"] = 3;
    {
      tex::RenderState::Scope nested(state);  // nested renders restore nothing of their own
      eager = 3;
    }
    // The inner scope has closed without putting back the 2 it started with; only the outer one
    // restores, and it goes back to 1.
    EXPECT_EQ(eager, 3);
    untouched[L"z"] = 9;  // changed without willChange: not restored
  }
  EXPECT_EQ(eager, 1);
  // The table went from {a} to {a, b} to {a, b, c}; the snapshot from the first willChange brings
  // back {a}.
  EXPECT_EQ(table, (std::map<std::wstring, int>{{L"a", 1}}));
  EXPECT_EQ(untouched.size(), 2u);
  state.willChange(&table);  // outside a render: nothing to save
  table[L"d"] = 4;
  { tex::RenderState::Scope scope(state); }
  // The entry d survives the later scope, so neither the call made outside a scope nor the old
  // snapshot had any effect on it.
  EXPECT_EQ(table.size(), 2u);
}
