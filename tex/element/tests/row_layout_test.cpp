// Row layout with the real TeX font: the binary-operator rule, inter-atom
// glue, kerns, ligatures, italic corrections and break positions.

#include <cmath>

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

using namespace element;

namespace {

class RowLayout : public elementtest::Layout {
protected:
  float mu(uint8_t style) const { return font->getQuad(style, font->getMuFontId(), nullptr) / 18; }

  // One atom per character: letters and digits typed, others by symbol name.
  std::shared_ptr<RowElement> row(const std::vector<std::string>& atoms) {
    auto r = RowElement::create();
    for (const auto& a : atoms) {
      if (a.size() == 1 && std::isalnum(static_cast<unsigned char>(a[0]))) {
        r->add(chr(a[0]));
      } else {
        r->add(symbol(a));
      }
    }
    return r;
  }

  static float glueWidth(const view::View& v) {
    float w = 0;
    for (const auto& c : v.children) {
      if (dynamic_cast<const view::GlueView*>(c.get())) w += c->width;
    }
    return w;
  }

  std::shared_ptr<view::HorizontalView> layOutRow(Element& e, uint8_t style = core::kStyleDisplay) {
    auto v = std::dynamic_pointer_cast<view::HorizontalView>(layOut(e, style));
    EXPECT_FALSE(error) << message;
    EXPECT_TRUE(v);
    return v;
  }
};

}  // namespace

TEST_F(RowLayout, BinaryOperatorsWhereTheyCannotBeBinaryBecomeOrdinary) {
  struct Case {
    std::vector<std::string> atoms;
    float display;  // glue in mu
    float script;
  };
  const Case cases[] = {
      {{"a", "plus", "b"}, 8, 0},           // medium space on both sides, none in scripts
      {{"plus", "b"}, 0, 0},                // first in the row
      {{"a", "plus"}, 0, 0},                // last in the row
      {{"lbrack", "plus", "a"}, 0, 0},      // after an opening
      {{"a", "equals", "plus", "b"}, 10, 0},  // after a relation: thick space around the relation only
      {{"a", "plus", "rbrack"}, 0, 0},      // before a closing
      {{"a", "plus", "comma", "b"}, 3, 0},  // before punctuation: thin space after the comma
      {{"a", "plus", "plus", "b"}, 8, 0},   // the second follows a binary operator
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.atoms) label += a + " ";
    SCOPED_TRACE(label);
    auto r = row(c.atoms);
    auto display = layOutRow(*r, core::kStyleDisplay);
    ASSERT_TRUE(display);
    EXPECT_NEAR(glueWidth(*display), c.display * mu(core::kStyleDisplay), 1e-5);
    auto script = layOutRow(*r, core::kStyleScript);
    ASSERT_TRUE(script);
    EXPECT_NEAR(glueWidth(*script), c.script * mu(core::kStyleScript), 1e-5);
  }
}

TEST_F(RowLayout, NestedRowSeesTheOuterAtomButAddsNoGlueBeforeItsFirst) {
  // a{+b}c sets like a+bc.
  auto flat = row({"a", "plus", "b", "c"});
  auto inner = row({"plus", "b"});
  auto nested = RowElement::create();
  nested->add(chr('a'));
  nested->add(inner);
  nested->add(chr('c'));

  auto f = layOutRow(*flat);
  auto n = layOutRow(*nested);
  ASSERT_TRUE(f && n);
  EXPECT_NEAR(n->width, f->width, 1e-5);
  EXPECT_NEAR(glueWidth(*n) + glueWidth(*n->children[2]), 8 * mu(core::kStyleDisplay), 1e-5);
  ASSERT_TRUE(std::dynamic_pointer_cast<view::HorizontalView>(n->children[2]));
  EXPECT_TRUE(dynamic_cast<const view::CharView*>(n->children[2]->children[0].get()));
  // The hand-over lasts for one layout.
  EXPECT_FALSE(inner->previousAtom);
  EXPECT_FALSE(nested->previousAtom);
}

TEST_F(RowLayout, ExplicitSpaceKeepsTheGlueOfItsNeighboursAfterIt) {
  auto r = RowElement::create();
  r->add(chr('a'));
  r->add(std::make_shared<SpaceElement>(1.0f, tex::kUnitEm, 0.0f, tex::kUnitEm, 0.0f, tex::kUnitEm));
  r->add(symbol("equals"));
  auto v = layOutRow(*r);
  ASSERT_TRUE(v);
  ASSERT_EQ(v->children.size(), 4u);
  EXPECT_TRUE(dynamic_cast<const view::StrutView*>(v->children[1].get()));
  EXPECT_FLOAT_EQ(v->children[1]->width, 1.0f);
  ASSERT_TRUE(dynamic_cast<const view::GlueView*>(v->children[2].get()));
  EXPECT_NEAR(v->children[2]->width, 5 * mu(core::kStyleDisplay), 1e-5);
}

TEST_F(RowLayout, CharactersOfOneFontKernAndJoinIntoLigatures) {
  // \mathrm{AV}: cmr10 kerns the pair.
  RomanElement av(row({"A", "V"}));
  auto v = std::dynamic_pointer_cast<view::HorizontalView>(layOut(av));
  ASSERT_TRUE(v) << message;
  // A, the kern, the (empty) glue between two ordinary atoms, V.
  ASSERT_EQ(v->children.size(), 4u);
  EXPECT_TRUE(dynamic_cast<const view::StrutView*>(v->children[1].get()));
  EXPECT_NEAR(v->children[1]->width, -0.111112f, 1e-5);

  // \mathrm{ffi}: f+f, then ff+i, become one glyph.
  RomanElement ffi(row({"f", "f", "i"}));
  v = std::dynamic_pointer_cast<view::HorizontalView>(layOut(ffi));
  ASSERT_TRUE(v) << message;
  const auto glyphs = elementtest::glyphsOf(v);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0]->charFont->c, 177);
  EXPECT_EQ(glyphs[0]->charFont->fontId, elementtest::fontIdOf("cmr10"));

  // Math italic A and a symbol of another font: no kern.
  v = layOutRow(*row({"A", "infty"}));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->children.size(), 3u);
}

TEST_F(RowLayout, ItalicCorrectionGoesIntoTheWidthOfMathGlyphs) {
  // Math italic f has an italic correction.
  fontManager::Char f;
  bool e = false;
  std::string m;
  font->getDefaultChar(f, 'f', core::kStyleDisplay, e, m);
  ASSERT_TRUE(f.metrics);
  ASSERT_GT(f.metrics->italic, 0.01f);

  auto before = layOutRow(*row({"f", "g"}));
  ASSERT_TRUE(before);
  const auto* first = dynamic_cast<const view::CharView*>(before->children[0].get());
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->width, f.metrics->width + f.metrics->italic);
  EXPECT_EQ(first->italic, 0);

  // At the end of a row too: TeX puts the correction after every math character.
  auto last = layOutRow(*row({"g", "f"}));
  ASSERT_TRUE(last);
  const auto* end = dynamic_cast<const view::CharView*>(last->children.back().get());
  ASSERT_TRUE(end);
  EXPECT_FLOAT_EQ(end->width, f.metrics->width + f.metrics->italic);
  EXPECT_EQ(end->italic, 0);
}

TEST_F(RowLayout, BreakPositionsBeforeDigitsMarksOrEveryAtom) {
  auto r = RowElement::create();
  r->add(std::make_shared<BreakMarkElement>());  // skipped at the start
  r->add(chr('a'));
  r->add(chr('1'));
  r->add(std::make_shared<BreakMarkElement>());
  r->add(std::make_shared<BreakMarkElement>());
  r->add(chr('b'));
  auto v = layOutRow(*r);
  ASSERT_TRUE(v);
  // a, 1, b and the glue between them; breaks before a, 1 and b.
  ASSERT_EQ(v->breakPositions.size(), 3u);
  for (int p : v->breakPositions) {
    ASSERT_LT(static_cast<size_t>(p), v->children.size());
    EXPECT_TRUE(dynamic_cast<const view::CharView*>(v->children[p].get()));
  }

  auto plain = row({"a", "b", "c"});
  EXPECT_TRUE(layOutRow(*plain)->breakPositions.empty());
  breakEverywhere() = true;
  auto everywhere = layOutRow(*plain);
  breakEverywhere() = false;
  EXPECT_EQ(everywhere->breakPositions.size(), 3u);

  plain->breakable = false;
  breakEverywhere() = true;
  auto unbreakable = layOutRow(*plain);
  breakEverywhere() = false;
  EXPECT_TRUE(unbreakable->breakPositions.empty());

  RowElement marksOnly;
  marksOnly.add(std::make_shared<BreakMarkElement>());
  marksOnly.add(std::make_shared<BreakMarkElement>());
  auto m = layOutRow(marksOnly);
  ASSERT_EQ(m->children.size(), 1u);
  EXPECT_EQ(m->breakPositions, std::vector<int32_t>{0});
}

TEST_F(RowLayout, EmptyRowAndFailures) {
  RowElement empty;
  auto v = layOutRow(empty);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->width, 0);
  EXPECT_EQ(v->height + v->depth, 0);

  // Without a font nothing lays out, and no mark stays behind.
  auto inner = row({"a"});
  auto outer = RowElement::create();
  outer->add(chr('x'));
  outer->add(inner);
  core::Environment noFont(core::kStyleText, nullptr);
  EXPECT_FALSE(layOut(*outer, noFont));
  EXPECT_TRUE(error);
  inner->setPreviousAtom(std::make_shared<Dummy>());
  EXPECT_FALSE(layOut(*inner, noFont));
  EXPECT_FALSE(inner->previousAtom);

  // A symbol the font does not know fails the row.
  auto unknown = RowElement::create();
  unknown->add(chr('a'));
  unknown->add(std::make_shared<SymbolElement>("nosuchsymbol", kAtomOrdinary));
  EXPECT_FALSE(layOut(*unknown));
  EXPECT_TRUE(error);
}

TEST_F(RowLayout, KernedCharactersAreMarkedOnlyDuringTheirLayout) {
  struct Probe : CharElement {
    using CharElement::CharElement;
    std::shared_ptr<view::View> createView(const LayoutContext& c, core::Environment& e, bool& err,
                                           std::string& msg) override {
      sawTextSymbol = textSymbol;
      return CharElement::createView(c, e, err, msg);
    }
    bool sawTextSymbol = false;
  };
  auto a = std::make_shared<Probe>('A', "", true);
  auto r = RowElement::create();
  r->add(a);
  r->add(chr('V'));
  ASSERT_TRUE(layOut(*r));
  EXPECT_TRUE(a->sawTextSymbol);
  EXPECT_FALSE(a->textSymbol);
}
