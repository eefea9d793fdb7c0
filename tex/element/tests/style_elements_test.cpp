// Style and font-style elements: what their content sees, and that the
// surroundings are as before afterwards.

#include <cmath>

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/TextView.h"
#include "tex/element/RowElement.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TextElement.h"

using namespace element;

namespace {

// Records the environment its layout sees.
struct Spy : Element {
  // Notes the settings before it fails, so a test can also inspect what a failing content saw. The
  // font may be null; the shape flags then keep the values of the previous layout.
  std::shared_ptr<view::View> createView(const LayoutContext&, core::Environment& env, bool& err,
                                         std::string&) override {
    ++calls;
    style = env.style;
    textStyle = env.textStyle;
    smallCap = env.smallCap;
    if (env.font) {
      roman = env.font->getRoman();
      bold = env.font->getBold();
      it = env.font->getIt();
      ss = env.font->getSs();
      tt = env.font->getTt();
    }
    if (fail) err = true;
    return fail ? nullptr : EmptyElement::emptyView();
  }
  std::shared_ptr<Element> clone() const override { return std::make_shared<Spy>(*this); }

  bool fail = false;
  int calls = 0;
  uint8_t style = 255;
  std::string textStyle;
  bool smallCap = false, roman = false, bold = false, it = false, ss = false, tt = false;
};

class StyleElements : public elementtest::Layout {
protected:
  // The elements under test hold this same object, so it reports the latest layout only, and once
  // fail is set it stays set for the rest of the test.
  std::shared_ptr<Spy> spy = std::make_shared<Spy>();
};

}  // namespace

// The same environment goes through three wrappers in turn. A change that leaked out of one would
// show in the checks after it and in what the next content sees.
TEST_F(StyleElements, StyleChangesHoldForTheContentOnly) {
  auto display = env(core::kStyleDisplay);
  StyleElement script(core::kStyleScript, spy);
  ASSERT_TRUE(layOut(script, display));
  EXPECT_EQ(spy->style, core::kStyleScript);
  EXPECT_EQ(display.style, core::kStyleDisplay);

  SmallCapElement sc(spy);
  ASSERT_TRUE(layOut(sc, display));
  EXPECT_TRUE(spy->smallCap);
  EXPECT_FALSE(display.smallCap);

  TextStyleElement bb(spy, "mathbb");
  ASSERT_TRUE(layOut(bb, display));
  EXPECT_EQ(spy->textStyle, "mathbb");
  EXPECT_TRUE(display.textStyle.empty());

  // A failing content leaves the surroundings as they were too.
  spy->fail = true;
  EXPECT_FALSE(layOut(script, display));
  EXPECT_TRUE(error);
  EXPECT_EQ(display.style, core::kStyleDisplay);
}

TEST_F(StyleElements, MathElementMovesTowardsSmallerStylesOnly) {
  struct Case {
    uint8_t outer, requested, seen;
  };
  // A requested style applies only if it is smaller than the surrounding one: text inside script
  // stays script and display inside text stays text, but text inside display takes effect.
  for (const Case c : {Case{core::kStyleScript, core::kStyleText, core::kStyleScript},
                       Case{core::kStyleText, core::kStyleDisplay, core::kStyleText},
                       Case{core::kStyleDisplay, core::kStyleText, core::kStyleText}}) {
    MathElement math(spy, c.requested);
    auto e = env(c.outer);
    // Roman is switched on outside so that the check on the spy proves math content turns it off,
    // rather than finding it off already.
    e.font->setRoman(true);
    ASSERT_TRUE(layOut(math, e));
    EXPECT_EQ(spy->style, c.seen);
    EXPECT_FALSE(spy->roman);
    EXPECT_EQ(e.style, c.outer);
    EXPECT_TRUE(e.font->getRoman());  // the caller's font is untouched
    e.font->setRoman(false);
  }
}

TEST_F(StyleElements, FontShapesSelectTheirVariantFonts) {
  // Returns the font of the single glyph, or -1 when there is none, so that a failed layout shows
  // up as a mismatch instead of reading past an empty list.
  const auto glyphFont = [&](Element& e) {
    const auto v = layOut(e);
    const auto glyphs = elementtest::glyphsOf(v);
    EXPECT_EQ(glyphs.size(), 1u) << message;
    return glyphs.empty() ? -1 : glyphs[0]->charFont->fontId;
  };
  RomanElement rm(chr('x'));
  EXPECT_EQ(glyphFont(rm), elementtest::fontIdOf("cmr10"));
  // Bold applied to a math letter selects the bold math italic font, not an upright bold one.
  BoldElement bf(chr('x'));
  EXPECT_EQ(glyphFont(bf), elementtest::fontIdOf("cmmib10"));
  SsElement sf(chr('x'));
  EXPECT_EQ(glyphFont(sf), elementtest::fontIdOf("cmss10"));
  TtElement tt(chr('x'));
  EXPECT_EQ(glyphFont(tt), elementtest::fontIdOf("cmtt10"));
  // Math inside roman turns roman off again.
  RomanElement rmMath(std::make_shared<MathElement>(chr('x'), core::kStyleText));
  EXPECT_EQ(glyphFont(rmMath), elementtest::fontIdOf("cmmi10"));
  // All the elements above worked on the fixture's font, so a flag left on by one of them would
  // show here.
  EXPECT_FALSE(font->getRoman() || font->getBold() || font->getSs() || font->getTt());

  // Italic is checked through the flag the content sees, not through a glyph's font as for the
  // other shapes.
  ItElement it(spy);
  ASSERT_TRUE(layOut(it));
  EXPECT_TRUE(spy->it);
}

TEST_F(StyleElements, NestedFlagsRestoreWhatWasSetBefore) {
  SsElement inner(spy);
  // Two nested elements set the same flag with a style change between them. The inner one has to
  // put back the outer one's value, and only the outer one returns it to off.
  SsElement outer(std::make_shared<StyleElement>(core::kStyleText, std::make_shared<SsElement>(spy)));
  ASSERT_TRUE(layOut(outer));
  EXPECT_TRUE(spy->ss);
  EXPECT_FALSE(font->getSs());

  // The flag is already on before the element sets it, so simply clearing it afterwards would be
  // wrong; the saved value must come back.
  font->setTt(true);
  TtElement tt(spy);
  ASSERT_TRUE(layOut(tt));
  EXPECT_TRUE(font->getTt());
  font->setTt(false);

  // Missing font or failing content: an error, and the flag is back.
  spy->fail = true;
  EXPECT_FALSE(layOut(inner));
  EXPECT_TRUE(error);
  EXPECT_FALSE(font->getSs());
  core::Environment noFont(core::kStyleText, nullptr);
  EXPECT_FALSE(layOut(inner, noFont));
  EXPECT_TRUE(error);
}

TEST_F(StyleElements, TypedElementSetsTheAtomTypesARowSees) {
  // A quad of the mu font is 18 mu, so this is one mu in display style.
  const float mu = font->getQuad(core::kStyleDisplay, font->getMuFontId(), nullptr) / 18;
  auto row = RowElement::create();
  row->add(chr('a'));
  row->add(std::make_shared<TypedElement>(kAtomRelation, kAtomRelation, chr('x')));
  row->add(chr('b'));
  auto v = layOut(*row);
  ASSERT_TRUE(v) << message;
  float glue = 0;
  for (const auto& c : v->children) {
    if (dynamic_cast<const view::GlueView*>(c.get())) glue += c->width;
  }
  // As a relation, x gets a thick space of 5 mu on each side, 10 in all. As a plain letter between
  // a and b it would get none.
  EXPECT_NEAR(glue, 10 * mu, 1e-5);

  // The wrapper must pass on its content's error instead of returning an empty view.
  TypedElement failing(kAtomOrdinary, kAtomOrdinary, spy);
  spy->fail = true;
  EXPECT_FALSE(layOut(failing));
  EXPECT_TRUE(error);
}

TEST_F(StyleElements, TextElementsUseTheTextFontAndShape) {
  tex::TextFontRecord record;
  record.setTextFont("Serif");
  // The context stores only the address, so the record has to outlive the layouts that use it.
  ctx.textFont = &record;

  TextElement plain(L"Wo", TextElement::kPlain);
  TextElement boldItalic(L"Wo", TextElement::kBoldItalic);
  auto p = std::dynamic_pointer_cast<view::TextView>(layOut(plain));
  auto bi = std::dynamic_pointer_cast<view::TextView>(layOut(boldItalic));
  ASSERT_TRUE(p && bi);
  EXPECT_GT(p->width, 0);
  EXPECT_GT(p->height, 0);
  EXPECT_FLOAT_EQ(p->size, 1.0f);
  // Differing widths for the same letters show that the bold italic shape reached the text font
  // and was not dropped.
  EXPECT_NE(p->width, bi->width);

  // With a text font of its own the TeX font's shape decides; no font needed.
  auto fonts = std::make_shared<core::FontInfos>(core::FontInfos{"DejaVu Sans", "DejaVu Serif"});
  TextElement own(L"Wo", fonts);
  auto script = layOut(own, core::kStyleScript);
  ASSERT_TRUE(script);
  // Text shrinks with the style just as math does: size 1 in the layout above, 0.7 in script.
  EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<view::TextView>(script)->size, 0.7f);
  core::Environment noFont(core::kStyleText, nullptr);
  // A null TeX font is an error for the font-style elements, but not for text that brings its own
  // fonts.
  EXPECT_TRUE(layOut(own, noFont));
  EXPECT_FALSE(error);
}
