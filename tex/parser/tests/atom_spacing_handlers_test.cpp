// Atom-type wrappers, limits switches and explicit and named spaces.

#include "handler_test_support.h"
#include "parser_test_support.h"
#include "tex/core/units/Units.h"
#include "tex/element/CharElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

namespace {

using element::SpaceElement;
using parsertest::as;
using parsertest::parts;

// Parses one short source per case and reads the result off the elements: the atom type on both
// sides of a wrapper, the limits mode left on the element before a switch, and the size and unit
// of a space. Spaces come in two sorts, told apart by the named flag. Explicit ones carry a number
// with a unit, while named ones carry only a kind number and have this constant as their width
// unit. Sources that must fail are compared with the full message.
constexpr int8_t kNoUnit = -1;  // 255 read as a signed byte

class AtomsAndSpaces : public parsertest::Parsing {
protected:
  // Returns null, with the failure recorded, when the root is no space, so the table loops can
  // skip that case and go on.
  std::shared_ptr<SpaceElement> space(const std::wstring& source) {
    auto s = as<SpaceElement>(parseOk(source)->root);
    EXPECT_TRUE(s) << wideToUtf8(source);
    return s;
  }
};

TEST_F(AtomsAndSpaces, TypedAtoms) {
  const std::pair<const wchar_t*, uint8_t> cases[] = {
      {L"\\mathord{x}", element::kAtomOrdinary},    {L"\\mathop{x}", element::kAtomLargeOperator},
      {L"\\mathbin{x}", element::kAtomBinary},      {L"\\mathrel{x}", element::kAtomRelation},
      {L"\\mathopen{x}", element::kAtomOpening},    {L"\\mathclose{x}", element::kAtomClosing},
      {L"\\mathpunct{x}", element::kAtomPunctuation}, {L"\\mathinner{x}", element::kAtomInner},
  };
  for (const auto& [source, type] : cases) {
    auto typed = as<element::TypedElement>(parts(parseOk(source)->root)[0]);
    ASSERT_TRUE(typed) << wideToUtf8(source);
    EXPECT_EQ(typed->leftAtomType(), type) << wideToUtf8(source);
    EXPECT_EQ(typed->rightAtomType(), type) << wideToUtf8(source);
    EXPECT_TRUE(as<element::CharElement>(typed->base)) << wideToUtf8(source);
    // Only \mathop starts in the normal limits mode; the other seven types start with limits off.
    EXPECT_EQ(typed->limits, type == element::kAtomLargeOperator ? element::kLimitsNormal : element::kNoLimits)
        << wideToUtf8(source);
  }
  // An empty argument still gives the atom, around something empty.
  auto empty = as<element::TypedElement>(parts(parseOk(L"\\mathbin{}")->root)[0]);
  ASSERT_TRUE(empty && empty->base);
  EXPECT_EQ(empty->rightAtomType(), element::kAtomBinary);
}

TEST_F(AtomsAndSpaces, LimitsReplaceThePreviousElement) {
  const std::pair<const wchar_t*, uint8_t> cases[] = {
      {L"x\\limits", element::kLimits}, {L"x\\nolimits", element::kNoLimits}, {L"\\sum\\normal", element::kLimitsNormal},
      {L"a\\mathop{T}\\limits", element::kLimits},
  };
  for (const auto& [source, mode] : cases) {
    auto p = parts(parseOk(source)->root);
    ASSERT_FALSE(p.empty());
    // The switch acts on the nearest element before it: in a\mathop{T}\limits that is the
    // operator, not the a.
    EXPECT_EQ(p.back()->limits, mode) << wideToUtf8(source);
  }
  // Only one element stands where there was one.
  EXPECT_EQ(parts(parseOk(L"a x\\limits")->root).size(), 2u);
  auto x = parseOk(L"x\\limits")->root;
  // The mode is held by the letter itself, so x is still a plain character with no wrapper around
  // it.
  EXPECT_TRUE(as<element::CharElement>(x));

  EXPECT_EQ(parseError(L"\\limits"), "\\limits must follow an element");
  // What comes after the switch does not count as something to act on, so the subscript does not
  // prevent the error.
  EXPECT_EQ(parseError(L"\\nolimits_a"), "\\nolimits must follow an element");
}

TEST_F(AtomsAndSpaces, ExplicitSpaces) {
  struct Case {
    const wchar_t* source;
    float width;
    float height;
    int8_t unit;
  };
  // A missing unit and an unknown one such as furlong both fall back to pixels, an empty argument
  // is zero pixels, and unit names may be in capitals. \vspace fills the height and leaves the
  // width at 0; \quad is stored as an ordinary 1em space.
  const Case cases[] = {
      {L"\\hspace{2.5em}", 2.5f, 0, tex::kUnitEm},  {L"\\hspace{5}", 5, 0, tex::kUnitPixel},
      {L"\\hspace{3furlong}", 3, 0, tex::kUnitPixel}, {L"\\hspace{}", 0, 0, tex::kUnitPixel},
      {L"\\vspace{1cm}", 0, 1, tex::kUnitCm},       {L"\\hspace{-2PT}", -2, 0, tex::kUnitPoint},
      {L"\\kern-3mu", -3, 0, tex::kUnitMu},          {L"\\kern 0.5em", 0.5f, 0, tex::kUnitEm},
      {L"\\quad", 1, 0, tex::kUnitEm},
  };
  for (const auto& c : cases) {
    auto s = space(c.source);
    if (!s) continue;
    EXPECT_FALSE(s->named) << wideToUtf8(c.source);
    EXPECT_FLOAT_EQ(s->width, c.width) << wideToUtf8(c.source);
    EXPECT_FLOAT_EQ(s->height, c.height) << wideToUtf8(c.source);
    EXPECT_EQ(s->depth, 0.0f);
    // The one unit that was read is set for all three dimensions, including those that stay 0.
    EXPECT_EQ(s->widthUnit, c.unit) << wideToUtf8(c.source);
    EXPECT_EQ(s->heightUnit, c.unit);
    EXPECT_EQ(s->depthUnit, c.unit);
  }
}

TEST_F(AtomsAndSpaces, KernReadsOnlyItsLength) {
  // What follows the unit is not part of the length: the brace closes the group.
  auto p = parts(parseOk(L"x{a\\kern3mu}b")->root);
  ASSERT_EQ(p.size(), 3u);
  // The group holds a and the kern. Had the kern read past mu, the closing brace would be lost and
  // b would end up inside.
  EXPECT_EQ(parts(p[1]).size(), 2u);
  EXPECT_TRUE(as<element::CharElement>(p[2]));
  auto inner = parts(parseOk(L"\\mathrel{-\\kern-6mu-}")->root);
  ASSERT_EQ(inner.size(), 1u);
  auto typed = as<element::TypedElement>(inner[0]);
  ASSERT_TRUE(typed);
  auto kerned = parts(typed->base);
  // The two minus signs with the kern between them: the sign before 6 belongs to the length, and
  // the one after mu is content again.
  ASSERT_EQ(kerned.size(), 3u);
  auto kern = as<SpaceElement>(kerned[1]);
  ASSERT_TRUE(kern);
  EXPECT_FLOAT_EQ(kern->width, -6.0f);
  EXPECT_EQ(kern->widthUnit, tex::kUnitMu);
  // A \kern with nothing left to read adds nothing.
  EXPECT_EQ(parts(parseOk(L"x\\kern")->root).size(), 1u);
}

TEST_F(AtomsAndSpaces, LengthsTooLargeToDraw) {
  // The bound depends on the unit and not on the bare number: 200in is refused, while 2000pt below
  // passes. The message repeats the length as written, with sign and unit but without the text
  // after it, so the last case reports 200in and not the y.
  const std::pair<const wchar_t*, const char*> tooLarge[] = {
      {L"\\hspace{1000000000000000000000000000000pt}", "1000000000000000000000000000000pt"},
      {L"\\vspace{-30000pt}", "-30000pt"},
      {L"\\hspace{3000em}", "3000em"},
      {L"\\kern 99999mm", "99999mm"},
      {L"x\\kern200in y", "200in"},
  };
  for (const auto& [source, length] : tooLarge) {
    EXPECT_EQ(parseError(source), std::string("The length ") + length + " is too large!") << wideToUtf8(source);
  }
  for (const wchar_t* source : {L"\\hspace{2000pt}", L"\\vspace{-70cm}", L"\\kern 199em"}) {
    parseOk(source);
  }
}

TEST_F(AtomsAndSpaces, NamedSpaces) {
  const std::pair<const wchar_t*, int8_t> cases[] = {
      {L"\\,", 1},  {L"\\thinspace", 1},     {L"\\:", 2},          {L"\\medspace", 2},
      {L"\\;", 3},  {L"\\thickspace", 3},    {L"\\!", -1},         {L"\\negthinspace", -1},
      {L"\\negmedspace", -2}, {L"\\negthickspace", -3}, {L"\\nbsp", 0},
  };
  for (const auto& [source, kind] : cases) {
    auto s = space(source);
    if (!s) continue;
    EXPECT_TRUE(s->named) << wideToUtf8(source);
    // Kinds run from 1 for thin to 3 for thick, and a minus sign marks the matching negative
    // space, as with \; at 3 and \negthickspace at -3. \nbsp has 0.
    EXPECT_EQ(s->namedKind, kind) << wideToUtf8(source);
    EXPECT_EQ(s->widthUnit, kNoUnit);
    // The width field says nothing about a named space; a reader of these elements has to go by
    // the kind.
    EXPECT_EQ(s->width, 0.0f);
  }
}

TEST_F(AtomsAndSpaces, Joinrel) {
  auto typed = as<element::TypedElement>(parts(parseOk(L"\\joinrel")->root)[0]);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->leftAtomType(), element::kAtomRelation);
  EXPECT_EQ(typed->rightAtomType(), element::kAtomRelation);
  auto s = as<SpaceElement>(typed->base);
  ASSERT_TRUE(s);
  // The negative space inside a relation atom pulls the relations on either side together, which
  // is how arrow pieces come to join.
  EXPECT_FLOAT_EQ(s->width, -3.0f);
  EXPECT_EQ(s->widthUnit, tex::kUnitMu);
  // The predefined long arrows are built with it.
  parseOk(L"\\longrightarrow \\Longleftrightarrow \\hookrightarrow");
}

}  // namespace
