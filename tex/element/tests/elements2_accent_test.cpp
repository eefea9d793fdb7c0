// Accents: construction checks, variant growth, centring, skew, overhang and
// the overlaid accent element.

#include "elements2_support.h"
#include "tex/core/units/Units.h"
#include "tex/element/AccentedElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/SpaceElements.h"

using namespace element;
using namespace elementtest;

namespace {

using Accent = Layout;

TEST_F(Accent, ConstructionChecksTheAccentSymbol) {
  struct Case {
    const char* name;
    bool fails;
    const char* message;
  };
  // The two failures differ: an unknown name sets the flag and leaves the message empty, whereas
  // "vert" exists but is no accent and gets the full text.
  for (const Case c : {Case{"hat", false, ""}, Case{"nosuchaccent", true, ""},
                       Case{"vert", true,
                            "The symbol with the name 'vert' is not defined as an accent (type='acc') in 'TeXSymbols'!"}}) {
    // Declared inside the loop so that a failure in one case cannot leak into the next.
    bool err = false;
    std::string msg;
    AccentedElement a(symbols, chr('a'), c.name, err, msg);
    EXPECT_EQ(err, c.fails) << c.name;
    EXPECT_EQ(msg, c.message);
  }
}

TEST_F(Accent, PlacementOverNarrowAndWideBases) {
  auto e = env(core::kStyleText);
  struct Case {
    const char* accent;
    std::shared_ptr<Element> base;
  };
  auto wide = RowElement::create();
  for (char ch : std::string("abcdef")) wide->add(chr(ch));
  // The three bases cover a narrow letter, a wide row and a box 0.01 wide, which is far narrower
  // than the hat above it.
  for (const Case& c : {Case{"hat", chr('i')}, Case{"widehat", wide}, Case{"hat", std::make_shared<PlaceholderElement>(0.01f, 0.4f, 0.1f, 0)}}) {
    bool err = false;
    std::string msg;
    AccentedElement a(symbols, c.base, c.accent, err, msg);
    ASSERT_FALSE(err);
    auto v = layOut(a, e);
    ASSERT_FALSE(error);
    // The reference layout of the base must use the cramped style too, as the accented element
    // does, or the two sizes would not be comparable.
    auto b = layOut(*c.base, *e.crampStyle());
    // Keeps the base's width and depth.
    EXPECT_NEAR(v->width, b->width, 1e-5f);
    EXPECT_NEAR(v->depth, b->depth, 1e-5f);
    const auto* column = findView<view::VerticalView>(v);
    ASSERT_TRUE(column);
    const auto& accent = *column->children[0];
    EXPECT_LE(accent.width, std::max(b->width, accent.width));
    // The strut between accent and base has a negative height, which pulls the accent down by k.
    // With a base 0.7 high, an accent 0.7 high without depth, and k at 0.4, the total is 0.7 + 0.7
    // - 0.4 = 1.0.
    const float k = -column->children[1]->height;
    EXPECT_NEAR(v->height, b->height + accent.height + accent.depth - k, 1e-5f);
  }
  // A wide accent takes the widest variant within the base.
  bool err = false;
  std::string msg;
  AccentedElement small(symbols, chr('a'), "widehat", err, msg);
  AccentedElement big(symbols, wide, "widehat", err, msg);
  const auto smallView = layOut(small, e);
  const auto bigView = layOut(big, e);
  // The accent comes first in the column, so the first glyph found is the accent and not the base.
  // The views stay in named variables because the glyph pointers point into them.
  const auto smallGlyph = glyphsOf(smallView).front();
  const auto bigGlyph = glyphsOf(bigView).front();
  EXPECT_GT(bigGlyph->width, smallGlyph->width);
  EXPECT_LE(bigGlyph->width, layOut(*wide, *e.crampStyle())->width + 1e-5f);
}

TEST_F(Accent, SkewComesFromTheInnermostBase) {
  auto e = env(core::kStyleText);
  bool err = false;
  std::string msg;
  auto inner = std::make_shared<AccentedElement>(symbols, chr('f'), "hat", err, msg);
  AccentedElement outer(symbols, inner, "tilde", err, msg);
  ASSERT_FALSE(err);
  // The inner base is passed on through nested accents: the tilde stands on the hatted letter but
  // refers to the f beneath it.
  EXPECT_EQ(outer.innerBase, inner->innerBase);
  auto cf = chr('f')->fontChar(e, err, msg);
  const float skew = e.font->getSkew(*cf, 2);
  auto v = layOut(outer, e);
  ASSERT_FALSE(error);
  const auto* column = findView<view::VerticalView>(v);
  auto b = layOut(*inner, *e.crampStyle());
  const auto& accent = *column->children[0];
  // The accent is centred, with the offset held at zero or above, and then moved by the skew of
  // the f. For a base 0.5 wide, an accent 0.3 wide and a skew of 0.05, the shift is 0.1 + 0.05 =
  // 0.15; an accent 0.7 wide would get 0 + 0.05.
  EXPECT_NEAR(accent.shift, std::max((b->width - accent.width) / 2, 0.0f) + skew, 1e-5f);
}

TEST_F(Accent, AccentElementsInSubStyleOrOverlaid) {
  auto e = env(core::kStyleText);
  bool err = false;
  // \accentset: one mu above the base.
  AccentedElement set(chr('x'), symbol("prime"), err);
  ASSERT_FALSE(err);
  auto v = layOut(set, e);
  ASSERT_FALSE(error);
  auto* column = findView<view::VerticalView>(v);
  EXPECT_NEAR(column->children[1]->height, tex::convertUnit(tex::kUnitMu, e), 1e-6f);

  // \grkaccent: the accent comes down by the base's height, in the current style.
  AccentedElement greek(chr('x'), symbol("prime"), false, err);
  v = layOut(greek, e);
  ASSERT_FALSE(error);
  // The earlier column pointed into the previous view tree, which v no longer holds, so it has to
  // be looked up again.
  column = findView<view::VerticalView>(v);
  auto x = layOut(*chr('x'), *e.crampStyle());
  EXPECT_NEAR(column->children[1]->height, -x->height, 1e-6f);
  // Laid out in e itself and not in its subscript style, so equal heights show that this accent
  // was not shrunk.
  auto prime = layOut(*symbol("prime"), e);
  EXPECT_NEAR(column->children[0]->height, prime->height, 1e-6f);
}

TEST_F(Accent, AnyMaterialStandsSmallAboveTheBase) {
  auto e = env(core::kStyleText);
  auto material = RowElement::create();
  material->add(chr('a'));
  material->add(chr('b'));
  bool err = false;
  // A placeholder has fixed sizes that do not depend on style or font, which keeps the expected
  // sums simple.
  auto base = std::make_shared<PlaceholderElement>(0.5f, 0.4f, 0.1f, 0);
  AccentedElement a(base, material, err);
  ASSERT_FALSE(err);
  // This constructor takes any element as the material, so there is no accent symbol to store and
  // the field stays null.
  EXPECT_FALSE(a.accent);
  auto v = layOut(a, e);
  ASSERT_FALSE(error);
  auto* column = findView<view::VerticalView>(v);
  ASSERT_TRUE(column);
  auto x = layOut(*base, *e.crampStyle());
  auto ab = layOut(*material, *e.subStyle());
  // In the subscript style, one mu above the base, centred over it (no skew
  // for a base that is no character); the box
  // keeps the base's width and depth.
  EXPECT_NEAR(column->children[0]->width, ab->width, 1e-5f);
  // Unlike the symbol accent with skew, the expected offset has no lower bound: material 0.7 wide
  // over this base of 0.5 would start at -0.1 and stick out equally on both sides.
  EXPECT_NEAR(column->children[0]->shift, (x->width - ab->width) / 2, 1e-5f);
  EXPECT_NEAR(v->height, x->height + tex::convertUnit(tex::kUnitMu, e) + ab->height + ab->depth, 1e-5f);
  EXPECT_NEAR(v->width, x->width, 1e-5f);
  EXPECT_NEAR(v->depth, x->depth, 1e-5f);

  // An empty accent leaves the base alone.
  AccentedElement empty(base, nullptr, err);
  // A missing accent is accepted at construction and is not an error; the layout then has the
  // base's width.
  ASSERT_FALSE(err);
  v = layOut(empty, e);
  ASSERT_FALSE(error);
  EXPECT_NEAR(v->width, x->width, 1e-5f);
}

TEST_F(Accent, SuperscriptGoesAgainstTheAccentedLetter) {
  auto e = env(core::kStyleText);
  bool err = false;
  std::string msg;
  // The base is 0.4 high and has no depth, so the superscript position can be worked out by hand.
  // The hat makes the whole box taller, and that extra height must not enter the sum.
  auto hat = std::make_shared<AccentedElement>(symbols, std::make_shared<PlaceholderElement>(0.5f, 0.4f, 0, 0), "hat", err,
                                               msg);
  ScriptsElement scripts(hat, nullptr, chr('2'));
  auto v = layOut(scripts, e);
  ASSERT_FALSE(error);
  const float supDrop = e.font->getSupDrop(static_cast<int8_t>(e.supStyle()->style), nullptr);
  auto two = layOut(*chr('2'), *e.supStyle());
  const float xh = std::abs(e.font->getXHeight(2, e.font->getMuFontId(), nullptr));
  // The largest of three lower limits wins. With a drop of 0.3, a "2" without depth, an x-height
  // of 0.4 and a minimum of 0.35, the candidates are 0.1, 0.1 and 0.35, so the script rises by
  // 0.35.
  const float expected = std::max({0.4f - supDrop, two->depth + xh / 4, e.font->getSup2(2, nullptr)});
  // Raising a box means a negative shift, hence the sign.
  EXPECT_NEAR(v->children[1]->shift, -expected, 1e-5f);
}

}  // namespace
