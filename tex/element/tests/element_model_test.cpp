// What every element has in common: the empty element, shallow clones, atom
// types seen by neighbours, and dimensions as sources write them.

#include <gtest/gtest.h>

#include "tex/core/env/Environment.h"
#include "tex/core/view/View.h"
#include "tex/element/CharElements.h"
#include "tex/element/Dimension.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

using namespace element;

// The font pointer is null and the layout context is default-built, so the element must reach its
// zero box without consulting either of them.
TEST(ElementModel, EmptyElementIsAZeroBoxWithoutFont) {
  EmptyElement empty;
  core::Environment env(core::kStyleText, nullptr);
  bool err = false;
  std::string msg;
  auto v = empty.createView(LayoutContext{}, env, err, msg);
  ASSERT_TRUE(v);
  EXPECT_FALSE(err);
  EXPECT_EQ(v->width, 0);
  EXPECT_EQ(v->height, 0);
  EXPECT_EQ(v->depth, 0);
}

TEST(ElementModel, CloneIsShallowAndOwnsItsAttributeBytes) {
  auto child = std::make_shared<CharElement>('x', "", true);
  auto sum = std::make_shared<SymbolElement>("sum", kAtomLargeOperator);
  // The starting value of limits follows from the atom type passed to the constructor: a large
  // operator gets kLimitsNormal, an ordinary symbol kNoLimits.
  EXPECT_EQ(sum->limits, kLimitsNormal);
  EXPECT_EQ(SymbolElement("alpha", kAtomOrdinary).limits, kNoLimits);

  // Writing to the copy and then reading the original shows that limits is held per object, while
  // the name is carried over.
  auto copy = std::static_pointer_cast<SymbolElement>(sum->clone());
  copy->limits = kLimits;
  EXPECT_EQ(sum->limits, kLimitsNormal);
  EXPECT_EQ(copy->name, "sum");

  TypedElement typed(kAtomRelation, kAtomRelation, child);
  auto typedCopy = std::static_pointer_cast<TypedElement>(typed.clone());
  typedCopy->limits = kLimits;
  EXPECT_EQ(typed.limits, kNoLimits);
  // Pointer equality: the clone refers to the same child object, so a change made inside that
  // child is seen through both parents.
  EXPECT_EQ(typedCopy->base, child);
  EXPECT_EQ(typedCopy->leftAtomType(), kAtomRelation);

  RowElement row(child);
  row.add(sum);
  auto rowCopy = std::static_pointer_cast<RowElement>(row.clone());
  // Comparing vectors of shared pointers compares addresses, so this holds only if both rows list
  // the same child objects in the same order.
  EXPECT_EQ(rowCopy->children, row.children);
}

TEST(ElementModel, RowsReportTheAtomTypesOfTheirEnds) {
  RowElement empty;
  EXPECT_EQ(empty.leftAtomType(), kAtomOrdinary);
  EXPECT_EQ(empty.rightAtomType(), kAtomOrdinary);

  RowElement row(std::make_shared<SymbolElement>("lbrack", kAtomOpening));
  row.add(nullptr);  // ignored
  // The two sides differ on purpose. A row that asked its last child for the left type would
  // report ordinary here instead of punctuation.
  row.add(std::make_shared<TypedElement>(kAtomOrdinary, kAtomPunctuation, nullptr));
  EXPECT_EQ(row.children.size(), 2u);
  EXPECT_EQ(row.leftAtomType(), kAtomOpening);
  EXPECT_EQ(row.rightAtomType(), kAtomPunctuation);

  // A row made from a row shares its children; any other element becomes the only child.
  RowElement fromRow(std::make_shared<RowElement>(row));
  EXPECT_EQ(fromRow.children, row.children);
  EXPECT_TRUE(RowElement(nullptr).children.empty());
}

TEST(ElementModel, TakeLastElementOfAnEmptyRowIsAZeroSpace) {
  RowElement row;
  // Taking from an empty row yields a usable element and not null, so a caller can go on without a
  // check. On a non-empty row the last child itself is returned and removed.
  auto taken = std::dynamic_pointer_cast<SpaceElement>(row.takeLastElement());
  ASSERT_TRUE(taken);
  EXPECT_FALSE(taken->named);
  EXPECT_EQ(taken->width, 0);
  EXPECT_EQ(taken->widthUnit, 3);
  EXPECT_TRUE(row.children.empty());

  auto x = std::make_shared<CharElement>('x', "", true);
  row.add(x);
  EXPECT_EQ(row.takeLastElement(), x);
  EXPECT_TRUE(row.children.empty());
}

TEST(ElementModel, MissingChildrenBecomePlaceholders) {
  // A null base is replaced during construction, so code that later uses base finds an element
  // there.
  StyleElement style(core::kStyleScript, nullptr);
  ASSERT_TRUE(style.base);
  EXPECT_TRUE(std::dynamic_pointer_cast<PlaceholderElement>(style.base));
}

TEST(ElementModel, DimensionsSplitIntoAmountAndUnit) {
  struct Case {
    const wchar_t* text;
    uint8_t unit;
    float value;
  };
  // Each case gives the text, the expected unit and the expected amount. Case and blanks before
  // the unit do not matter, so "2.5EM" gives unit 0 and 2.5. Text without a recognised unit gets
  // unit 2: "1em plus 2em" keeps the amount 1 but loses its em, and "abc" has no number, so its
  // amount is 0.
  const Case cases[] = {
      {L"", 2, 0},        {L"12", 2, 12},         {L"2.5EM", 0, 2.5f}, {L"3 pt", 10, 3},
      {L"-1pica", 4, -1}, {L"1em plus 2em", 2, 1}, {L"abc", 2, 0},      {L"4mu", 5, 4},
      {L"0.5ex", 1, 0.5f}, {L"7pixel", 2, 7},      {L"1.5 cc", 12, 1.5f},
  };
  for (const auto& c : cases) {
    // Copying wide characters one by one into a narrow string works because the cases are plain
    // ASCII.
    SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
    const auto d = tex::parseDimension(c.text);
    EXPECT_EQ(d.unit, c.unit);
    EXPECT_FLOAT_EQ(d.value, c.value);
  }
}

TEST(ElementModel, FormulasBuildRowsAndBreakMarksOfTheseElements) {
  core::Formula f;
  bool err = false;
  std::string msg;
  auto a = std::make_shared<CharElement>('a', "", true);
  f.add(a, err, msg);
  // A single element becomes the root as it is. The row appears once more elements follow.
  EXPECT_EQ(f.root, a);
  f.add(std::make_shared<TypedElement>(kAtomRelation, kAtomRelation, nullptr), err, msg);
  f.add(std::make_shared<CharElement>('b', "", true), err, msg);
  auto row = std::dynamic_pointer_cast<RowElement>(f.root);
  ASSERT_TRUE(row);
  // Three elements were added, but the row has four: a, the relation, a break mark and b. The
  // break mark sits right after the relation, where a line may be split.
  ASSERT_EQ(row->children.size(), 4u);
  EXPECT_TRUE(std::dynamic_pointer_cast<BreakMarkElement>(row->children[2]));
  EXPECT_FALSE(err);
}
