// Stacking and side-script commands: what goes over, under and beside the
// base, and the atom type the result is spaced as.

#include "parser_test_support.h"
#include "tex/element/AccentedElement.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/UnderOverElements.h"

namespace {

using element::UnderOverElement;
using ElementPtr = std::shared_ptr<element::Element>;

// Every test parses one command and walks down the resulting tree, casting each level to the
// element type expected there. A wrong type gives a null pointer, which an ASSERT catches before
// the next level is read through it. The trees differ by command: typed wrappers around an
// operator with limits, under-over stacks, side sets, rows with a kern, and elements that
// accumulate scripts. The two static helpers classify a leaf: charOf gives its character or 0, and
// placeholder tells whether it is an empty slot.
class Stacking : public parsertest::Parsing {
protected:
  static wchar_t charOf(const ElementPtr& e) {
    auto c = std::dynamic_pointer_cast<element::CharElement>(e);
    return c ? static_cast<wchar_t>(c->character) : 0;
  }
  static bool placeholder(const ElementPtr& e) {
    return std::dynamic_pointer_cast<element::PlaceholderElement>(e) != nullptr;
  }
};

TEST_F(Stacking, StackedScriptsAndTheirSpacing) {
  // \stackrel, \stackbin, \overset and \underset set their base as an
  // operator with \limits (TeX's big-operator spacings); -1: no atom-type wrapper.
  struct Case {
    const wchar_t* source;
    int atomType;
    wchar_t base, over, under;  // 0: an empty part
  };
  for (const Case& c : {Case{L"\\stackrel{d}{=}", element::kAtomRelation, 0, L'd', 0},
                        Case{L"\\stackrel[b]{a}{x}", element::kAtomRelation, L'x', L'a', L'b'},
                        Case{L"\\stackbin[b]{a}{x}", element::kAtomBinary, L'x', L'a', L'b'},
                        Case{L"\\overset{a}{x}", element::kAtomRelation, L'x', L'a', 0},
                        Case{L"\\underset{a}{x}", element::kAtomRelation, L'x', 0, L'a'}}) {
    // Names the source in any failure inside the loop, since all five cases share the same
    // assertions.
    SCOPED_TRACE(wideToUtf8(c.source));
    ElementPtr root = parseOk(c.source)->root;
    auto typed = std::dynamic_pointer_cast<element::TypedElement>(root);
    ASSERT_TRUE(typed);
    // Both sides are checked because spacing to the left and to the right neighbour is read
    // separately.
    EXPECT_EQ(typed->leftAtomType(), c.atomType);
    EXPECT_EQ(typed->rightAtomType(), c.atomType);
    auto op = std::dynamic_pointer_cast<element::BigOperatorElement>(typed->base);
    ASSERT_TRUE(op);
    auto base = std::dynamic_pointer_cast<element::RowElement>(op->base);
    ASSERT_TRUE(base);
    // The limits setting is expected on the row inside the operator, not on the operator itself.
    EXPECT_EQ(base->limits, element::kLimits);
    ASSERT_EQ(base->children.size(), 1u);
    // For the base, 0 does not mean empty: the equals sign of the first case parses to a symbol
    // rather than a character, so only its type is checked.
    if (c.base) {
      EXPECT_EQ(charOf(base->children[0]), c.base);
    } else {
      EXPECT_TRUE(std::dynamic_pointer_cast<element::SymbolElement>(base->children[0]));
    }
    if (c.over) {
      EXPECT_EQ(charOf(op->upperLimit), c.over);
    } else {
      // An absent script may be a null pointer or a placeholder element; either counts as empty.
      EXPECT_TRUE(!op->upperLimit || placeholder(op->upperLimit));
    }
    if (c.under) {
      EXPECT_EQ(charOf(op->lowerLimit), c.under);
    } else {
      EXPECT_TRUE(!op->lowerLimit || placeholder(op->lowerLimit));
    }
  }
  // \underaccent stacks in its own way, 0.3 mu under the base.
  auto stack = std::dynamic_pointer_cast<UnderOverElement>(parseOk(L"\\underaccent{a}{x}")->root);
  // Here the root is the stack itself, with no typed wrapper or operator around it as in the cases
  // above.
  ASSERT_TRUE(stack);
  EXPECT_EQ(charOf(stack->base), L'x');
  EXPECT_EQ(charOf(stack->underScript), L'a');
  EXPECT_FLOAT_EQ(stack->underSpace, 0.3f);
  EXPECT_EQ(stack->underUnit, 5);
  EXPECT_TRUE(stack->underSmall);
}

// The tilde under the base is an ordinary wide accent placed over a phantom. The phantom reports
// width but neither height nor depth, so the accent stretches as far as the base without taking up
// vertical room for it.
TEST_F(Stacking, UndertildeIsAsWideAsItsBase) {
  auto stack = std::dynamic_pointer_cast<UnderOverElement>(parseOk(L"\\undertilde{xy}")->root);
  ASSERT_TRUE(stack);
  EXPECT_FLOAT_EQ(stack->underSpace, 0.3f);
  auto accent = std::dynamic_pointer_cast<element::AccentedElement>(stack->underScript);
  // Both pointers are tested, as the next line reads the name through the inner one.
  ASSERT_TRUE(accent && accent->accent);
  EXPECT_EQ(accent->accent->name, "widetilde");
  auto phantom = std::dynamic_pointer_cast<element::PhantomElement>(accent->base);
  ASSERT_TRUE(phantom);
  EXPECT_TRUE(phantom->showWidth);
  EXPECT_FALSE(phantom->showHeight);
  EXPECT_FALSE(phantom->showDepth);
}

// An empty third group is replaced by a phantom that has height and depth but no width, so the
// side scripts have something to be placed against while the base takes no horizontal room.
TEST_F(Stacking, SidesetWithoutBaseStandsOnAnM) {
  auto sides = std::dynamic_pointer_cast<element::SideSetsElement>(parseOk(L"\\sideset{_a^b}{'}{}")->root);
  ASSERT_TRUE(sides);
  auto base = std::dynamic_pointer_cast<element::PhantomElement>(sides->base);
  ASSERT_TRUE(base);
  EXPECT_FALSE(base->showWidth);
  EXPECT_TRUE(base->showHeight && base->showDepth);
  auto left = std::dynamic_pointer_cast<element::ScriptsElement>(sides->leftScripts);
  ASSERT_TRUE(left);
  EXPECT_EQ(charOf(left->subscript), L'a');
  EXPECT_EQ(charOf(left->superscript), L'b');
  // A prime's accumulating scripts become plain scripts.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::ScriptsElement>(sides->rightScripts));

  // Without a third group the element that follows becomes the base, here the sum as a plain
  // symbol.
  auto withBase = std::dynamic_pointer_cast<element::SideSetsElement>(parseOk(L"\\sideset{_a}{^b}\\sum")->root);
  ASSERT_TRUE(withBase);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::SymbolElement>(withBase->base));
}

// The scripts come first in the row, hung on a phantom without width, then a negative kern that
// draws the base closer, then the base itself. For \prescript{14}{6}{C} that makes three children,
// with 14 raised, 6 lowered and C last.
TEST_F(Stacking, PrescriptAddsScriptsAndKernBeforeTheBase) {
  auto row = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"\\prescript{14}{6}{C}")->root);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->children.size(), 3u);
  auto scripts = std::dynamic_pointer_cast<element::ScriptsElement>(row->children[0]);
  ASSERT_TRUE(scripts);
  EXPECT_EQ(scripts->scriptAlignment, 1);
  auto phantom = std::dynamic_pointer_cast<element::PhantomElement>(scripts->base);
  ASSERT_TRUE(phantom);
  EXPECT_FALSE(phantom->showWidth);
  // Two digits make a row, while the single 6 below stays a bare character element.
  EXPECT_TRUE(std::dynamic_pointer_cast<element::RowElement>(scripts->superscript));  // 14
  EXPECT_EQ(charOf(scripts->subscript), L'6');
  auto kern = std::dynamic_pointer_cast<element::SpaceElement>(row->children[1]);
  ASSERT_TRUE(kern);
  EXPECT_FLOAT_EQ(kern->width, -0.3f);
  EXPECT_EQ(kern->widthUnit, 5);
  auto base = std::dynamic_pointer_cast<element::TypedElement>(row->children[2]);
  ASSERT_TRUE(base);
  // The wrapper makes the base space as an ordinary atom on its left, next to the kern.
  EXPECT_EQ(base->leftAtomType(), element::kAtomOrdinary);
  EXPECT_EQ(charOf(base->base), L'C');
}

TEST_F(Stacking, CumulativeScriptsCollectOnThePreviousElement) {
  // A failed cast is reported with EXPECT because ASSERT can only be used in functions returning
  // void. The lambda therefore may return null, and callers assert on the result before using it.
  auto scriptsOf = [&](const wchar_t* source) {
    auto f = parseOk(source);
    auto e = std::dynamic_pointer_cast<element::CumulativeScriptsElement>(f->root);
    EXPECT_TRUE(e) << wideToUtf8(source);
    return e;
  };
  // The Unicode superscripts and the command must build the same element: two scripts after x
  // share one row in source order, so index 1 holds the 3. The subscript row exists even when
  // nothing was put in it.
  for (const wchar_t* source : {L"x\u00b2\u00b3", L"x\\mathcumsup{2}\\mathcumsup{3}"}) {
    auto s = scriptsOf(source);
    ASSERT_TRUE(s);
    EXPECT_EQ(charOf(s->base), L'x');
    ASSERT_EQ(s->superscriptRow->children.size(), 2u);
    EXPECT_EQ(charOf(s->superscriptRow->children[1]), L'3');
    EXPECT_TRUE(s->subscriptRow->children.empty());
  }
  auto sub = scriptsOf(L"y\u2081");
  ASSERT_TRUE(sub);
  ASSERT_EQ(sub->subscriptRow->children.size(), 1u);
  EXPECT_EQ(charOf(sub->subscriptRow->children[0]), L'1');

  // Ordinary scripts before continue in the same element.
  auto mixed = scriptsOf(L"x^a\\mathcumsup{2}");
  // The base must be x itself, not a scripts element nested inside another; the a and the 2 then
  // make two children.
  ASSERT_TRUE(mixed);
  EXPECT_EQ(charOf(mixed->base), L'x');
  EXPECT_EQ(mixed->superscriptRow->children.size(), 2u);

  // Nothing before: a thin space carries the script.
  auto alone = scriptsOf(L"\u00b2");
  ASSERT_TRUE(alone);
  auto space = std::dynamic_pointer_cast<element::SpaceElement>(alone->base);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->namedKind, 1);

  // Only the last element of a row takes the script.
  auto row = std::dynamic_pointer_cast<element::RowElement>(parseOk(L"a+b\u00b2")->root);
  ASSERT_TRUE(row);
  // Three children are a, the plus sign and b with its script; had the script taken the whole row,
  // the root would not be a row.
  ASSERT_EQ(row->children.size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<element::CumulativeScriptsElement>(row->children[2]));
}

}  // namespace
