// Frames, transforms, strike-outs and rules: which element each command
// builds, the values it hands over, and absurd sizes refused.

#include <typeinfo>

#include "parser_test_support.h"
#include "tex/element/CancelElement.h"
#include "tex/element/FrameElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/TransformElements.h"
#include "tex/core/view/decor/RotateView.h"

namespace {

using element::Element;

// Parses one command at a time and compares the root element's type and fields with what the
// arguments ask for. rootAs() does the parsing and casting, and the tests stop when it returns
// null. Lengths are checked as a number plus a unit code, with special codes for sizes that were
// not given. \cornersize differs from the rest: it yields no element and changes a setting that
// outlasts the parse, which is why TearDown puts the factor back to 0.5.
class BoxHandlers : public parsertest::Parsing {
protected:
  void TearDown() override { element::setCornerSize(0.5f); }

  template <class T>
  std::shared_ptr<T> rootAs(const std::wstring& source) {
    auto f = parseOk(source);
    // Has to come before the cast is reported, because the message below dereferences the root to
    // name its type.
    if (!f || !f->root) {
      ADD_FAILURE() << "no element for " << wideToUtf8(source);
      return nullptr;
    }
    auto e = std::dynamic_pointer_cast<T>(f->root);
    // typeid names the type the object really has, so a failure tells which element was built
    // instead.
    EXPECT_TRUE(e) << wideToUtf8(source) << " gave " << typeid(*f->root).name();
    return e;
  }
};

TEST_F(BoxHandlers, EachCommandBuildsItsElement) {
  struct Case {
    const wchar_t* source;
    // Held by reference because type_info cannot be copied. The objects typeid refers to last
    // until the program ends, so the reference stays valid.
    const std::type_info& kind;
  };
  const Case cases[] = {
      {L"\\fbox{x}", typeid(element::FBoxElement)},
      {L"\\boxed{x}", typeid(element::FBoxElement)},
      {L"\\doublebox{x}", typeid(element::DoubleFramedElement)},
      {L"\\ovalbox{x}", typeid(element::OvalElement)},
      {L"\\shadowbox{x}", typeid(element::ShadowElement)},
      {L"\\rotatebox{30}{x}", typeid(element::RotateElement)},
      {L"\\scalebox{2}{x}", typeid(element::ScaleElement)},
      {L"\\raisebox{1pt}{x}", typeid(element::RaiseElement)},
      {L"\\reflectbox{x}", typeid(element::ReflectElement)},
      {L"\\resizebox{1cm}{1cm}{x}", typeid(element::ResizeElement)},
      {L"\\cancel{x}", typeid(element::CancelElement)},
      {L"\\st{x}", typeid(element::StrikeThroughElement)},
      {L"\\rule{1pt}{1pt}", typeid(element::RuleElement)},
  };
  for (const auto& c : cases) {
    auto f = parseOk(c.source);
    ASSERT_TRUE(f && f->root) << wideToUtf8(c.source);
    // Compares exact types, since a cast would be too lenient: the loop below shows that the
    // \doublebox element also casts to FBoxElement, so a cast could not tell it from \fbox.
    EXPECT_EQ(typeid(*f->root), c.kind) << wideToUtf8(c.source);
  }
  for (const wchar_t* frame : {L"\\fbox{x}", L"\\doublebox{x}"}) {
    auto box = rootAs<element::FBoxElement>(frame);
    ASSERT_TRUE(box);
    // Both colours are 0 because neither command names one.
    EXPECT_EQ(box->background, 0u);
    EXPECT_EQ(box->frameColour, 0u);
    EXPECT_FLOAT_EQ(box->space, 0.3f);
    EXPECT_FLOAT_EQ(box->rule, 0.04f);
    EXPECT_TRUE(box->ruled);
  }
}

TEST_F(BoxHandlers, ScaleFactors) {
  struct Case {
    const wchar_t* source;
    float x, y;
  };
  // Without the optional argument the first factor serves both directions. A factor that is zero
  // or unreadable becomes 1, each direction on its own, so {0.5}[0] gives 0.5 and 1. Negative
  // factors are kept, and 100 is the largest one allowed.
  const Case cases[] = {
      {L"\\scalebox{2}{x}", 2, 2},     {L"\\scalebox{2}[3]{x}", 2, 3}, {L"\\scalebox{0}{x}", 1, 1},
      {L"\\scalebox{abc}{x}", 1, 1},   {L"\\scalebox{-1}{x}", -1, -1}, {L"\\scalebox{0.5}[0]{x}", 0.5f, 1},
      {L"\\scalebox{100}{x}", 100, 100},
  };
  for (const auto& c : cases) {
    auto s = rootAs<element::ScaleElement>(c.source);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->scaleX, c.x) << wideToUtf8(c.source);
    EXPECT_FLOAT_EQ(s->scaleY, c.y) << wideToUtf8(c.source);
  }
}

TEST_F(BoxHandlers, RotationAngleAndOrigin) {
  auto r = rootAs<element::RotateElement>(L"\\rotatebox{}{x}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->angle, 0);
  r = rootAs<element::RotateElement>(L"\\rotatebox[origin=c]{90}{x}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->angle, 90);
  // The expected code comes from the same lookup the view uses, so the test does not depend on its
  // number.
  EXPECT_EQ(r->originCode, view::rotateOriginCode("c"));
  // Whole turns are dropped; an unreadable angle is 0.
  r = rootAs<element::RotateElement>(L"\\rotatebox{450}{x}");
  ASSERT_TRUE(r);
  // 450 less one turn of 360 leaves 90.
  EXPECT_FLOAT_EQ(r->angle, 90);
  r = rootAs<element::RotateElement>(L"\\rotatebox{NaN}{x}");
  ASSERT_TRUE(r);
  // C's own number readers accept the text NaN, so it needs a case apart from ordinary unreadable
  // text.
  EXPECT_EQ(r->angle, 0);
}

TEST_F(BoxHandlers, RaiseLiftAndOptionalSizes) {
  auto r = rootAs<element::RaiseElement>(L"\\raisebox{1ex}{x}");
  ASSERT_TRUE(r);
  // Code 1 is ex; the 1 in the next check is the amount.
  EXPECT_EQ(r->raiseUnit, 1);
  EXPECT_EQ(r->raise, 1);
  // Absent sizes stay absent so that the raised content keeps its own height.
  EXPECT_EQ(r->heightUnit, 255);
  EXPECT_EQ(r->depthUnit, 255);

  r = rootAs<element::RaiseElement>(L"\\raisebox{2}{x}");
  ASSERT_TRUE(r);
  // The two 2s mean different things: here it is the code used when no unit is written, below it
  // is the amount.
  EXPECT_EQ(r->raiseUnit, 2);
  EXPECT_EQ(r->raise, 2);

  r = rootAs<element::RaiseElement>(L"\\raisebox{-1pt}[2em][3mm]{x}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->raiseUnit, 10);
  EXPECT_EQ(r->raise, -1);
  // The first bracket is the height and the second the depth. The codes 10, 0 and 7 stand for pt,
  // em and mm.
  EXPECT_EQ(r->heightUnit, 0);
  EXPECT_EQ(r->height, 2);
  EXPECT_EQ(r->depthUnit, 7);
  EXPECT_EQ(r->depth, 3);
}

TEST_F(BoxHandlers, RuleDimensions) {
  auto r = rootAs<element::RuleElement>(L"\\rule{1em}{2pt}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->widthUnit, 0);
  EXPECT_EQ(r->width, 1);
  EXPECT_EQ(r->heightUnit, 10);
  EXPECT_EQ(r->height, 2);
  // A shift left out is stored as a real length of zero, unlike the sizes of \raisebox, whose
  // absence is kept as 255.
  EXPECT_EQ(r->shiftUnit, 2);
  EXPECT_EQ(r->shift, 0);

  r = rootAs<element::RuleElement>(L"\\rule[1pt]{1em}{2pt}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->shiftUnit, 10);
  // The sign is turned round: the argument raises the rule, and a raise is stored as a negative
  // shift.
  EXPECT_EQ(r->shift, -1);
}

TEST_F(BoxHandlers, ResizeKeepsAspectOnlyWithABang) {
  auto r = rootAs<element::ResizeElement>(L"\\resizebox{!}{1cm}{x}");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->keepAspect);
  // The side given as ! is marked as absent, so only the 1cm height (code 6) is there to set the
  // scale.
  EXPECT_EQ(r->widthUnit, element::ResizeElement::kNotGiven);
  EXPECT_EQ(r->heightUnit, 6);
  EXPECT_EQ(r->height, 1);
  r = rootAs<element::ResizeElement>(L"\\resizebox{2cm}{1cm}{x}");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->keepAspect);
  EXPECT_EQ(r->width, 2);
}

TEST_F(BoxHandlers, CornerSize) {
  parseOk(L"\\cornersize{0.2}");
  EXPECT_FLOAT_EQ(element::ovalCorners().factor, 0.2f);
  EXPECT_EQ(element::ovalCorners().diameter, 0);
  for (const wchar_t* source : {L"\\cornersize{0.8}", L"\\cornersize{0}", L"\\cornersize{x}", L"\\cornersize{-1}"}) {
    // Starts from a value other than 0.5, so that finding 0.5 afterwards proves the refused size
    // reset the factor and did not merely leave it alone.
    element::setCornerSize(0.2f);
    auto f = parseOk(source);
    EXPECT_FALSE(f->root) << wideToUtf8(source);
    EXPECT_FLOAT_EQ(element::ovalCorners().factor, 0.5f) << wideToUtf8(source);
  }
}

TEST_F(BoxHandlers, CancelKindsAndEmptyContent) {
  const std::pair<const wchar_t*, int> kinds[] = {
      {L"\\cancel{a}", 0}, {L"\\bcancel{a}", 1}, {L"\\xcancel{a+b}", 2}};
  for (const auto& [source, kind] : kinds) {
    auto c = rootAs<element::CancelElement>(source);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, kind);
  }
  for (const wchar_t* source : {L"\\cancel{ }", L"\\cancel{}", L"\\xcancel{}"}) {
    // A lone blank counts as empty too. \fbox, \reflectbox and \st differ here: they accept empty
    // content.
    EXPECT_EQ(parseError(source), "Cancel content must not be empty!") << wideToUtf8(source);
  }
}

TEST_F(BoxHandlers, EmptyContents) {
  auto box = rootAs<element::FBoxElement>(L"\\fbox{}");
  ASSERT_TRUE(box);
  auto row = std::dynamic_pointer_cast<element::RowElement>(box->base);
  ASSERT_TRUE(row);
  // An empty frame has an empty row as its base, not a null pointer.
  EXPECT_TRUE(row->children.empty());

  for (const wchar_t* source : {L"\\reflectbox{}", L"\\reflectbox{ }"}) {
    auto reflected = rootAs<element::ReflectElement>(source);
    ASSERT_TRUE(reflected);
    // Here the empty content is replaced by a placeholder element, for a lone blank as well, so
    // the base is again not null.
    EXPECT_TRUE(std::dynamic_pointer_cast<element::PlaceholderElement>(reflected->base)) << wideToUtf8(source);
  }

  auto struck = rootAs<element::StrikeThroughElement>(L"\\st{}");
  ASSERT_TRUE(struck);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::PlaceholderElement>(struck->base));
}

TEST_F(BoxHandlers, AbsurdSizesAreRefused) {
  // Optional arguments are held to the same limits as the main ones: the vertical scale factor,
  // the shift of a rule and the height of a raised box each have a case. In the first \resizebox
  // case the other side is !, so the given side is checked by itself.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"\\scalebox{1000000000}{x}", "The scale factor must lie between -100 and 100!"},
      {L"\\scalebox{1}[-101]{x}", "The scale factor must lie between -100 and 100!"},
      {L"\\rule{1000000000pt}{1pt}", "The length 1000000000pt is too large!"},
      {L"\\rule{1pt}{400cm}", "The length 400cm is too large!"},
      {L"\\rule[-20000px]{1pt}{1pt}", "The length -20000px is too large!"},
      {L"\\raisebox{1000000in}{x}", "The length 1000000in is too large!"},
      {L"\\raisebox{1pt}[1000000in]{x}", "The length 1000000in is too large!"},
      {L"\\resizebox{!}{99999cm}{x}", "The length 99999cm is too large!"},
      {L"\\resizebox{5000em}{1cm}{x}", "The length 5000em is too large!"},
  };
  for (const auto& [source, message] : cases) {
    EXPECT_EQ(parseError(source), message) << wideToUtf8(source);
  }
  // Large but sensible sizes pass.
  for (const wchar_t* source : {L"\\rule{30cm}{1pt}", L"\\resizebox{100cm}{!}{x}", L"\\scalebox{-100}{x}"}) {
    // The scale limit is inclusive: -100 passes, while -101 is refused above.
    parseOk(source);
  }
}

}  // namespace
