// Colour commands: definitions in the colour table (clamped), coloured
// content and frames, and \color as a declaration.

#include "parser_test_support.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/FrameElements.h"
#include "tex/element/PlacementElements.h"

namespace {

// Runs colour commands and checks the colour table, the coloured elements and the frames they
// produce. A definition stays in the fixture's table for later parses in the same test, so a name
// can be defined in one parse and used in the next. Colours are compared as 32-bit values with
// alpha in the top byte, then red, green and blue. For arrays the tests drive the parser directly
// on the cells, without an environment around them.
class ColourHandlers : public parsertest::Parsing {
protected:
  // Searches by exact key, so a name has to be passed in lower case, the form definitions are
  // stored in. An unknown name gives 0, which cannot be mistaken for one of the defined colours
  // below, as they are all opaque.
  uint32_t colour(const std::string& name) {
    const auto it = colors.colors.find(name);
    return it == colors.colors.end() ? 0 : it->second;
  }

  std::shared_ptr<element::ColorElement> colouredRoot(const std::wstring& source) {
    auto f = parseOk(source);
    auto e = f ? std::dynamic_pointer_cast<element::ColorElement>(f->root) : nullptr;
    EXPECT_TRUE(e) << wideToUtf8(source);
    return e;
  }

  // The first cell of a one-cell array parsed from `cell`.
  std::shared_ptr<core::ArrayFormula> arrayOf(const std::wstring& cells) {
    bool error = false;
    std::string message;
    // The array is made first because the parser is handed it as the place to put its cells; the
    // tests then read it and not a formula root.
    auto array = createArrayFormula(ctx, error, message);
    EXPECT_FALSE(error);
    TeXParser p(ctx, true, cells, array, false, true);
    p.parse(ctx);
    EXPECT_FALSE(p.hasError()) << p.message();
    // Comes after the parse, when all cells are in, and before any test reads the row and cell
    // counts.
    array->checkDimensions();
    return array;
  }
};

TEST_F(ColourHandlers, DefinitionsAreStoredClamped) {
  struct Case {
    const wchar_t* source;
    uint32_t argb;
  };
  // Components are scaled to 255 and cut off, not rounded: 0.5 gives 127.5 and so 7F. Colons
  // separate as well as commas, and an empty component is skipped, so 1,,0,0 still counts as
  // three. The last cmyk case clamps to 1,0,0,0, which is cyan.
  const Case cases[] = {
      {L"\\definecolor{c}{gray}{0.5}", 0xFF7F7F7Fu},
      {L"\\definecolor{c}{cmyk}{0,1,1,0}", 0xFFFF0000u},
      {L"\\definecolor{c}{rgb}{0, 0.5 ,1}", 0xFF007FFFu},
      {L"\\definecolor{c}{rgb}{1,,0,0}", 0xFFFF0000u},
      {L"\\definecolor{c}{rgb}{1:0:1}", 0xFFFF00FFu},
      // Out of range components are clamped, not carried into the next channel.
      {L"\\definecolor{c}{rgb}{2,-1,0.5}", 0xFFFF007Fu},
      {L"\\definecolor{c}{rgb}{0,1e30,-1e30}", 0xFF00FF00u},
      {L"\\definecolor{c}{gray}{1.5}", 0xFFFFFFFFu},
      {L"\\definecolor{c}{gray}{-3}", 0xFF000000u},
      {L"\\definecolor{c}{gray}{x}", 0xFF000000u},
      {L"\\definecolor{c}{cmyk}{2,-1,0,0}", 0xFF00FFFFu},
  };
  for (const auto& c : cases) {
    parseOk(c.source);
    // All cases define the same name, so each one also has to replace the value left by the case
    // before.
    EXPECT_EQ(colour("c"), c.argb) << wideToUtf8(c.source);
  }
}

TEST_F(ColourHandlers, NamesAreFoundWhateverTheirCase) {
  parseOk(L"\\definecolor{MyRed}{rgb}{1,0,0}");
  EXPECT_EQ(colour("myred"), 0xFFFF0000u);
  for (const wchar_t* source : {L"\\textcolor{MyRed}{x}", L"\\textcolor{myred}{x}"}) {
    auto e = colouredRoot(source);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->foreground, 0xFFFF0000u);
  }
  // A definition replaces a predefined name.
  parseOk(L"\\definecolor{red}{rgb}{0,0,1}");
  auto e = colouredRoot(L"\\textcolor{red}{x}");
  ASSERT_TRUE(e);
  // Blue, because the name is looked up in the table as it stands when the content is parsed.
  EXPECT_EQ(e->foreground, 0xFF0000FFu);
}

TEST_F(ColourHandlers, MalformedDefinitionsFailAndChangeNothing) {
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"\\definecolor{c}{rgb}{1,0}", "The color definition must have three components!"},
      {L"\\definecolor{c}{rgb}{1,0,0,0}", "The color definition must have three components!"},
      {L"\\definecolor{c}{cmyk}{1,0,0}", "The color definition must have four components!"},
      {L"\\definecolor{c}{Rgb}{1,0,0}", "Color model is incorrect!"},
      {L"\\definecolor{c}{RGB}{255,0,0}", "Color model is incorrect!"},
      {L"\\definecolor{c}{hsb}{1,0,0}", "Color model is incorrect!"},
  };
  // Model names depend on case, unlike colour names: Rgb and RGB are both refused although rgb is
  // accepted.
  for (const auto& [source, message] : cases) {
    EXPECT_EQ(parseError(source), message) << wideToUtf8(source);
    // Checks that the failed command left no partly read colour behind under its name.
    EXPECT_EQ(colors.colors.count("c"), 0u) << wideToUtf8(source);
  }
}

TEST_F(ColourHandlers, ColouredContent) {
  auto e = colouredRoot(L"\\textcolor{red}{x}");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->foreground, 0xFFFF0000u);
  // 0 stands for a side that was given no colour. It differs from opaque black, 0xFF000000, which
  // is what an empty colour name gives further down.
  EXPECT_EQ(e->background, 0u);
  e = colouredRoot(L"\\fgcolor{#00FF00}{x}");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->foreground, 0xFF00FF00u);
  e = colouredRoot(L"\\bgcolor{yellow}{x}");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->foreground, 0u);
  EXPECT_EQ(e->background, colors.colors.at("yellow"));
  // An empty colour is the fallback; empty content an empty row.
  e = colouredRoot(L"\\textcolor{}{x}");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->foreground, 0xFF000000u);
  e = colouredRoot(L"\\textcolor{red}{}");
  ASSERT_TRUE(e && e->row);
  EXPECT_TRUE(e->row->children.empty());
}

TEST_F(ColourHandlers, ColouredFrames) {
  const uint32_t yellow = colors.colors.at("yellow");
  struct Case {
    const wchar_t* source;
    uint32_t background, frame;
  };
  // \colorbox uses its one colour for frame and background alike, while \fcolorbox takes the frame
  // first. Eight hex digits begin with the alpha, so #00FFFF00 is a fully transparent yellow and
  // is stored unchanged.
  const Case cases[] = {
      {L"\\colorbox{yellow}{x}", yellow, yellow},
      {L"\\fcolorbox{red}{yellow}{x}", yellow, 0xFFFF0000u},
      {L"\\fcolorbox{red}{#00FFFF00}{x}", 0x00FFFF00u, 0xFFFF0000u},
  };
  for (const auto& c : cases) {
    auto f = parseOk(c.source);
    auto box = f ? std::dynamic_pointer_cast<element::FBoxElement>(f->root) : nullptr;
    ASSERT_TRUE(box) << wideToUtf8(c.source);
    EXPECT_EQ(box->background, c.background) << wideToUtf8(c.source);
    EXPECT_EQ(box->frameColour, c.frame) << wideToUtf8(c.source);
  }
}

TEST_F(ColourHandlers, ColorDeclarationColoursTheRestOfItsGroup) {
  auto e = colouredRoot(L"\\color{red} x+y");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->foreground, 0xFFFF0000u);
  // x, + and y all sit in the coloured element's own row, so the declaration has taken in
  // everything after it.
  EXPECT_EQ(e->row->children.size(), 3u);

  // Only the group: y after it keeps the default colour.
  auto f = parseOk(L"{\\color{blue} x} y");
  auto row = std::dynamic_pointer_cast<element::RowElement>(f->root);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->children.size(), 2u);
  EXPECT_FALSE(std::dynamic_pointer_cast<element::ColorElement>(row->children[1]));
  std::shared_ptr<element::Element> group = row->children[0];
  // The braces may leave a row around their single element or not; either form is accepted, and
  // only what is inside matters.
  if (auto inner = std::dynamic_pointer_cast<element::RowElement>(group); inner && inner->children.size() == 1) {
    group = inner->children[0];
  }
  auto coloured = std::dynamic_pointer_cast<element::ColorElement>(group);
  ASSERT_TRUE(coloured);
  EXPECT_EQ(coloured->foreground, 0xFF0000FFu);

  // Nothing after it: nothing to colour, no error.
  f = parseOk(L"x\\color{red}");
  // The root is whatever x gave, without a colour wrapped around it.
  EXPECT_FALSE(std::dynamic_pointer_cast<element::ColorElement>(f->root));
}

TEST_F(ColourHandlers, ColorInArrays) {
  // Alone, as in a column declaration, it becomes the cell's text colour.
  auto array = arrayOf(L"\\color{red}");
  ASSERT_EQ(array->rowCount(), 1);
  // With nothing after it in the cell the declaration still yields an element here, whereas
  // outside an array it yields none.
  auto spec = std::dynamic_pointer_cast<element::CellForegroundElement>(array->rows[0][0]);
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->color, 0xFFFF0000u);

  // In a cell it colours the rest of that cell only.
  array = arrayOf(L"\\color{red} a & b");
  ASSERT_EQ(array->rowCount(), 1);
  ASSERT_EQ(array->rows[0].size(), 2u);
  auto first = std::dynamic_pointer_cast<element::ColorElement>(array->rows[0][0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->foreground, 0xFFFF0000u);
  // The & ends the reach of the colour, just as the closing brace does for a group.
  EXPECT_FALSE(std::dynamic_pointer_cast<element::ColorElement>(array->rows[0][1]));
}

}  // namespace
