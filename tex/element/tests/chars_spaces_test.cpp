// Leaves: typed characters, named symbols, ligature glyphs, spaces and placeholders.

#include "element_test_support.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

using namespace element;

namespace {

class Leaves : public elementtest::Layout {};

}  // namespace

// The cast to CharView is itself a check: a typed character must lay out as a bare glyph box, with
// no row around it. With no text style given, the letter comes from cmmi10 and the digit from
// cmr10, while an explicit "mathbb" overrides that choice.
TEST_F(Leaves, TypedCharactersUseTheirTextStyleOrTheEnvironments) {
  auto v = std::dynamic_pointer_cast<view::CharView>(layOut(*chr('x')));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->charFont->fontId, elementtest::fontIdOf("cmmi10"));
  EXPECT_GT(v->width, 0);

  EXPECT_EQ(std::dynamic_pointer_cast<view::CharView>(layOut(*chr('7')))->charFont->fontId,
            elementtest::fontIdOf("cmr10"));
  EXPECT_EQ(std::dynamic_pointer_cast<view::CharView>(layOut(*chr('A', "mathbb")))->charFont->fontId,
            elementtest::fontIdOf("msbm10"));

  // The same element is laid out twice, first under a "mathbb" environment and then under a
  // default one. A style cached in the element by the first layout would show up in the second,
  // which expects cmmi10 again.
  auto inherits = chr('A');
  auto bb = env();
  bb.textStyle = "mathbb";
  EXPECT_EQ(std::dynamic_pointer_cast<view::CharView>(layOut(*inherits, bb))->charFont->fontId,
            elementtest::fontIdOf("msbm10"));
  // Nothing of that environment stays with the character.
  EXPECT_TRUE(inherits->textStyle.empty());
  EXPECT_EQ(std::dynamic_pointer_cast<view::CharView>(layOut(*inherits))->charFont->fontId,
            elementtest::fontIdOf("cmmi10"));

  // Without a font there is no glyph to fetch, so the result is a null view plus the error flag.
  // layOut clears the flag before it starts, so the flag belongs to this call.
  core::Environment noFont(core::kStyleText, nullptr);
  EXPECT_FALSE(layOut(*chr('x'), noFont));
  EXPECT_TRUE(error);
}

TEST_F(Leaves, SmallCapitalsDrawLowerCaseAsScaledCapitals) {
  auto smallCaps = env();
  smallCaps.smallCap = true;

  // Lower case takes two steps: 'a' becomes the glyph 'A', and that glyph is wrapped in a view
  // scaled by 0.8. Capitals and digits skip both steps and come back as plain glyph boxes.
  auto lower = std::dynamic_pointer_cast<view::ScaleView>(layOut(*chr('a'), smallCaps));
  ASSERT_TRUE(lower);
  EXPECT_FLOAT_EQ(lower->sx, 0.8f);
  const auto* glyph = dynamic_cast<const view::CharView*>(lower->child());
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->charFont->c, 'A');

  EXPECT_TRUE(std::dynamic_pointer_cast<view::CharView>(layOut(*chr('A'), smallCaps)));
  EXPECT_TRUE(std::dynamic_pointer_cast<view::CharView>(layOut(*chr('1'), smallCaps)));

  // A typed symbol looks its capital up among the text symbols.
  mappings.characterToTextSymbol['A'] = "alpha";
  // The symbol is beta but its typed character is 'a', so an alpha in the result can only have
  // come through the mapping: 'a' is raised to 'A', and 'A' is looked up as "alpha".
  auto typed = symbol("beta");
  typed->unicode = 'a';
  auto replaced = std::dynamic_pointer_cast<view::ScaleView>(layOut(*typed, smallCaps));
  ASSERT_TRUE(replaced);
  fontManager::Char alpha;
  font->getChar(alpha, "alpha", core::kStyleDisplay, error);
  EXPECT_EQ(*dynamic_cast<const view::CharView*>(replaced->child())->charFont, *alpha.charFont);
  // Without small capitals, or without an entry, the symbol stays itself.
  EXPECT_TRUE(std::dynamic_pointer_cast<view::CharView>(layOut(*typed)));
  // 'b' would need an entry for 'B', which this test does not add, so the symbol is drawn unscaled
  // even though small capitals are on.
  typed->unicode = 'b';
  EXPECT_TRUE(std::dynamic_pointer_cast<view::CharView>(layOut(*typed, smallCaps)));
}

TEST_F(Leaves, LargeOperatorsGrowInDisplayAndSitOnTheAxis) {
  auto sum = symbol("sum");
  // The text-size glyph is the yardstick for both styles below. The font must know a larger
  // variant of it, otherwise the display pass could not differ from the text pass.
  fontManager::Char small;
  font->getChar(small, "sum", core::kStyleText, error);
  ASSERT_FALSE(error);
  ASSERT_TRUE(font->hasNextLarger(*small.charFont));

  for (uint8_t style : {core::kStyleDisplay, core::kStyleText}) {
    SCOPED_TRACE(int(style));
    auto box = std::dynamic_pointer_cast<view::HorizontalView>(layOut(*sum, style));
    ASSERT_TRUE(box) << message;
    ASSERT_EQ(box->children.size(), 1u);  // no italic correction on \sum
    const auto* glyph = dynamic_cast<const view::CharView*>(box->children[0].get());
    ASSERT_TRUE(glyph);
    const bool larger = !(*glyph->charFont == *small.charFont);
    EXPECT_EQ(larger, style == core::kStyleDisplay);
    // A positive shift moves a box down, and the glyph's middle must land on the axis. With height
    // 0.8, depth 0.2 and axis 0.25, the middle lies 0.3 above the baseline, so the shift is 0.3 -
    // 0.25 = 0.05.
    EXPECT_NEAR(glyph->shift, (glyph->height - glyph->depth) / 2 - font->getAxisHeight(style, nullptr), 1e-6);
  }

  // \int in display: the larger glyph's italic correction follows as a strut.
  auto box = std::dynamic_pointer_cast<view::HorizontalView>(layOut(*symbol("int")));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->children.size(), 2u);
  const auto* glyph = dynamic_cast<const view::CharView*>(box->children[0].get());
  ASSERT_TRUE(glyph);
  EXPECT_TRUE(dynamic_cast<const view::StrutView*>(box->children[1].get()));
  // The strut must match the glyph that was actually drawn, so the correction is read from the
  // child and not from the text-size glyph.
  EXPECT_FLOAT_EQ(box->children[1]->width, glyph->italic);
}

TEST_F(Leaves, OrdinarySymbolsAndUnknownNames) {
  auto alpha = std::dynamic_pointer_cast<view::CharView>(layOut(*symbol("alpha")));
  ASSERT_TRUE(alpha);
  EXPECT_GT(alpha->width, 0);
  // Built directly because the symbol() helper records a test failure for a name that the table
  // lacks.
  EXPECT_FALSE(layOut(*std::make_shared<SymbolElement>("nosuchsymbol", kAtomOrdinary)));
  EXPECT_TRUE(error);
  EXPECT_NE(message.find("nosuchsymbol"), std::string::npos) << message;  // never an empty failure
}

TEST_F(Leaves, FixedGlyphs) {
  auto glyph = std::make_shared<fontManager::CharFont>(177, elementtest::fontIdOf("cmr10"));
  FixedCharElement ffi(glyph);
  auto v = std::dynamic_pointer_cast<view::CharView>(layOut(ffi));
  ASSERT_TRUE(v);
  EXPECT_EQ(*v->charFont, *glyph);
  EXPECT_GT(v->width, 0);
  auto e = env();
  // This compares pointers, whereas the check on the view compares values: the element hands out
  // the very CharFont it was given.
  EXPECT_EQ(ffi.fontChar(e, error, message), glyph);

  FixedCharElement empty(nullptr);
  EXPECT_FALSE(layOut(empty));
  EXPECT_TRUE(error);
}

TEST_F(Leaves, NamedAndExplicitSpaces) {
  for (uint8_t style : {core::kStyleDisplay, core::kStyleScript}) {
    SCOPED_TRACE(int(style));
    // One mu is an eighteenth of the quad of the mu font in the current style. If that quad is
    // 0.9, a mu is 0.05, so kind 2 gives 0.2 and kind -2 gives -0.2.
    const float mu = font->getQuad(style, font->getMuFontId(), nullptr) / 18;
    struct Case {
      int8_t kind;
      float muWidth;
    };
    for (const Case c : {Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{-1, -3}, Case{-2, -4}, Case{-3, -5}}) {
      SpaceElement space(c.kind);
      auto v = layOut(space, style);
      ASSERT_TRUE(v) << int(c.kind);
      EXPECT_NEAR(v->width, c.muWidth * mu, 1e-6);
    }
    // Kind 0 is not measured in mu: its width is the font's own space for the style times the
    // scale factor, which is why it also needs a font.
    SpaceElement interword(0);
    auto v = layOut(interword, style);
    ASSERT_TRUE(v);
    EXPECT_FLOAT_EQ(v->width, font->getSpace(style) * font->getScaleFactor());
  }

  // Named kinds run from -3 to 3, so 4 must fail with an error instead of producing some default
  // width.
  SpaceElement tooWide(4);
  EXPECT_FALSE(layOut(tooWide));
  EXPECT_TRUE(error);
  core::Environment noFont(core::kStyleText, nullptr);
  SpaceElement interword(0);
  EXPECT_FALSE(layOut(interword, noFont));
  EXPECT_TRUE(error);

  // The arguments are amount and unit pairs for width, height and depth: 2 em, 1 point and 0.5 of
  // unit 99. Unit conversion depends on the environment, so the expected values use the same one
  // as the layout.
  SpaceElement explicitSpace(2, tex::kUnitEm, 1, tex::kUnitPoint, 0.5f, 99);
  auto e = env();
  auto v = layOut(explicitSpace, e);
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(v->width, 2 * tex::convertUnit(tex::kUnitEm, e));
  EXPECT_FLOAT_EQ(v->height, tex::convertUnit(tex::kUnitPoint, e));
  EXPECT_FLOAT_EQ(v->depth, 0.5f);  // an unknown unit counts the amount itself
}

TEST_F(Leaves, PlaceholdersAndBreakMarksNeverFail) {
  core::Environment noFont(core::kStyleText, nullptr);
  // Four different numbers make a mix-up of width, height, depth and shift visible. Neither
  // element touches the font, so the fontless environment does no harm.
  PlaceholderElement box(1, 2, 3, 4);
  auto v = layOut(box, noFont);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->width, 1);
  EXPECT_EQ(v->height, 2);
  EXPECT_EQ(v->depth, 3);
  EXPECT_EQ(v->shift, 4);
  BreakMarkElement mark;
  v = layOut(mark, noFont);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->width, 0);
  EXPECT_FALSE(error);
}
