/*
 * Pins down how raw arrow numbers, palette flags and matrix styles become enum values and glyphs,
 * and how text nodes are built and joined into phrases. Some conversions are also tried with
 * numbers outside the known range, because they answer with a fallback or an empty result instead
 * of failing. The phrase test unpacks a text node to look inside it, and then derives a phrase's
 * attribute from the Views put into it.
 */
#include "NativeDataTestSupport.h"
#include "proto/ConstructValues.h"
#include "proto/PhraseBuilding.h"

#include <gtest/gtest.h>

namespace {

namespace NM = EquationModel;
using namespace NativeData;

TEST(ConstructValues, ArrowKindsFallBackAndFollowThePaletteFlags) {
  EXPECT_EQ(singleArrowTypeOf(7), NM::SingleArrowTypeRight);
  EXPECT_EQ(singleArrowTypeOf(0), NM::SingleArrowTypeLeft);
  EXPECT_EQ(doubleArrowTypeOf(5), NM::DoubleArrowTypeNormal);
  EXPECT_EQ(doubleArrowTypeOf(2), NM::DoubleArrowTypeSmallOverLarge);

  // Setting neither flag gives the left arrow, the same as left alone, so the two inputs cannot be
  // told apart from the result.
  EXPECT_EQ(singleArrowTypeFor(true, false), NM::SingleArrowTypeLeft);
  EXPECT_EQ(singleArrowTypeFor(false, false), NM::SingleArrowTypeLeft);
  EXPECT_EQ(singleArrowTypeFor(false, true), NM::SingleArrowTypeRight);
  EXPECT_EQ(singleArrowTypeFor(true, true), NM::SingleArrowTypeLeftAndRight);
  EXPECT_EQ(doubleArrowTypeFor(true, true), NM::DoubleArrowTypeLargeOverSmall);
  EXPECT_EQ(doubleArrowTypeFor(false, true), NM::DoubleArrowTypeSmallOverLarge);
  EXPECT_EQ(doubleArrowTypeFor(false, false), NM::DoubleArrowTypeNormal);
}

TEST(ConstructValues, VectorGlyphFollowsTheTableOrder) {
  struct Case {
    bool left, right, harpoon, under;
    char32_t glyph;
  };
  // Both arrows together win over the harpoon flag, hence U+2194 in the first row. The under flag
  // matters for a harpoon but not for a plain arrow, and with no direction set the glyph points
  // right.
  const Case cases[] = {
      {true, true, true, true, U'\u2194'},    {true, false, false, true, U'\u2190'},
      {true, false, true, false, U'\u21BC'},  {true, false, true, true, U'\u21BD'},
      {false, false, false, false, U'\u2192'}, {false, true, true, false, U'\u21C0'},
      {false, true, true, true, U'\u21C1'},
  };
  for (const auto& c : cases) {
    NM::Vector v;
    v.set_hasleftarrow(c.left);
    v.set_hasrightarrow(c.right);
    v.set_harpoon(c.harpoon);
    v.set_arrowunderslot(c.under);
    EXPECT_EQ(vectorGlyph(v), c.glyph) << c.left << c.right << c.harpoon << c.under;
  }
  EXPECT_EQ(horizontalBraceGlyph(false), U'\u23DF');
  EXPECT_EQ(horizontalBracketGlyph(true), U'\u23B4');
  EXPECT_EQ(matrixStyleDelimiters(NM::Vmatrix)->left, "uni2016");
  EXPECT_EQ(matrixStyleDelimiters(NM::Vmatrix2)->right, "bar");
  EXPECT_FALSE(matrixStyleDelimiters(NM::NoBorder));
  EXPECT_FALSE(matrixStyleDelimiters(7));
}

TEST(PhraseBuilding, TextNodesAndCopiedPhrases) {
  NM::TextAttribute small;
  small.mutable_style()->mutable_size()->set_typesize(NM::TypeSize_SubSymbol);
  NM::Text text;
  ASSERT_TRUE(unpack(textNode("x+1", small), &text));
  EXPECT_EQ(text.script_level(), 1u);
  ASSERT_EQ(text.fragmentlist_size(), 1);
  EXPECT_EQ(text.fragmentlist(0).content(), "x+1");
  EXPECT_EQ(text.fragmentlist(0).attribute().style().size().typesize(), NM::TypeSize_SubSymbol);

  google::protobuf::RepeatedPtrField<NM::View> children;
  *children.Add() = testsupport::textView("a");
  *children.Add() = testsupport::fractionView();
  *children.Add() = textNode("b", small);
  // The phrase takes over the style of its styled text "b", here SubSymbol, although "a" and the
  // fraction carry none.
  const NM::SubPhrase phrase = phraseOfViews(children);
  EXPECT_EQ(phrase.child_size(), 3);
  EXPECT_TRUE(phrase.has_nudgex());
  EXPECT_TRUE(phrase.has_nudgey());
  ASSERT_TRUE(phrase.has_attribute());
  EXPECT_EQ(phrase.attribute().style().size().typesize(), NM::TypeSize_SubSymbol);

  children.RemoveLast();
  *children.Add() = NativeData::textView();  // no fragments: no attribute
  EXPECT_FALSE(phraseOfViews(children).has_attribute());
}

}  // namespace
