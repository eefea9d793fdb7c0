// The integral palette and the limit-style stacks of the script and limit
// palette on the page's core: what each id inserts, the sizes of its slots,
// the caret, one undo step, and saving and loading the result.
#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

class IntegralPalette : public PageCoreTest
{
protected:
    UI::Cursor &cursor() { return *scene->cursor(); }
    void undoAll()
    {
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
    }
    // The construct node between the line's two texts.
    EquationModel::View insertedNode()
    {
        EquationModel::LineList list;
        EXPECT_TRUE(scene->toModel().content().UnpackTo(&list));
        EXPECT_EQ(list.line(0).child_size(), 3);
        return list.line(0).child_size() > 1 ? list.line(0).child(1) : EquationModel::View();
    }

};

// The script level of a slot's one empty text.
uint32_t level(const EquationModel::SubPhrase &slot)
{
    EquationModel::Text text;
    EXPECT_EQ(slot.child_size(), 1);
    EXPECT_TRUE(slot.child(0).content().UnpackTo(&text));
    EXPECT_EQ(Text::modelTextLength(text), 0);
    return text.script_level();
}

TEST_F(IntegralPalette, EachIdInsertsItsSignAndLimitsWithTheCaretInTheIntegrand)
{
    struct Case {
        int id;
        uint32_t sign;
        int limits; // 0, 1 (lower) or 2 (lower and upper)
        bool sumStyle;
    };
    const Case cases[] = {
        {275, 0x222B, 0, false}, {276, 0x222B, 2, true},  {277, 0x222B, 2, false}, {278, 0x222B, 1, true},
        {279, 0x222B, 1, false}, {280, 0x222C, 0, false}, {281, 0x222C, 1, true},  {282, 0x222C, 1, false},
        {283, 0x222D, 0, false}, {284, 0x222D, 1, true},  {285, 0x222D, 1, false}, {286, 0x222E, 0, false},
        {287, 0x222E, 1, true},  {288, 0x222E, 1, false}, {289, 0x222F, 0, false}, {290, 0x222F, 1, true},
        {291, 0x222F, 1, false}, {292, 0x2230, 0, false}, {293, 0x2230, 1, true},  {294, 0x2230, 1, false},
    };
    const std::vector<uint8_t> empty = core.exportDocument();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        undoAll();
        core.performAction(c.id);
        const EquationModel::View node = insertedNode();
        std::vector<EquationModel::SubPhrase> limits;
        EquationModel::SubPhrase integrand;
        bool sumStyle = !c.sumStyle;
        uint32_t sign = 0;
        bool allowSuperscript = false;
        if (c.limits == 0) {
            ASSERT_EQ(node.view_type(), EquationModel::ViewType_Integral);
            EquationModel::Integral m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            ASSERT_TRUE(m.has_mainchild() && m.has_usesumstyle() && m.has_nudgex() && m.has_nudgey());
            integrand = m.mainchild(), sumStyle = m.usesumstyle(), sign = m.code_point();
            allowSuperscript = m.allow_superscript();
        } else if (c.limits == 1) {
            ASSERT_EQ(node.view_type(), EquationModel::ViewType_IntegralWithSub);
            EquationModel::IntegralWithSub m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            ASSERT_TRUE(m.has_mainchild() && m.has_usesumstyle());
            integrand = m.mainchild(), sumStyle = m.usesumstyle(), sign = m.code_point();
            allowSuperscript = m.allow_superscript();
            limits = {m.sub_script()};
        } else {
            ASSERT_EQ(node.view_type(), EquationModel::ViewType_IntegralWithSubAndSuper);
            EquationModel::IntegralWithSubAndSuper m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            ASSERT_TRUE(m.has_mainchild() && m.has_usesumstyle());
            integrand = m.mainchild(), sumStyle = m.usesumstyle(), sign = m.code_point();
            allowSuperscript = true;
            limits = {m.sub_script(), m.super_script()};
        }
        EXPECT_EQ(sign, c.sign);
        EXPECT_EQ(sumStyle, c.sumStyle);
        EXPECT_TRUE(allowSuperscript);
        EXPECT_EQ(level(integrand), 0u);
        for (const auto &limit : limits)
            EXPECT_EQ(level(limit), 1u);
        // The construct with an integrand slot, the caret at its start.
        const auto construct = scene->rootPile->row(0)->firstText()->nextConstruct();
        ASSERT_TRUE(construct);
        EXPECT_EQ(cursor().activePosition().lockText(), construct->firstSlot()->firstText());
        EXPECT_TRUE(std::dynamic_pointer_cast<EquationConstruct::IntegralWithMainSlot>(construct) ||
                    std::dynamic_pointer_cast<EquationConstruct::Integral_SWithMainSlot>(construct) ||
                    std::dynamic_pointer_cast<EquationConstruct::Integral_SNWithMainSlot>(construct));
        scene->commandStack().undo();
        EXPECT_EQ(core.exportDocument(), empty);
    }
}

TEST_F(IntegralPalette, StackIdsPutTheBaseAtTheCaretsSizeAndTheOtherSlotsOneLevelDown)
{
    core.performAction(261);
    EquationModel::LimitStyleStackWithSuper over;
    ASSERT_TRUE(insertedNode().content().UnpackTo(&over));
    EXPECT_TRUE(over.allow_subscript());
    EXPECT_FALSE(over.doubleunderbar());
    EXPECT_EQ(level(over.mainchild()), 0u);
    EXPECT_EQ(level(over.super_script()), 1u);
    undoAll();
    core.performAction(262);
    EquationModel::LimitStyleStackWithSub under;
    ASSERT_TRUE(insertedNode().content().UnpackTo(&under));
    EXPECT_TRUE(under.allow_superscript());
    EXPECT_EQ(level(under.sub_script()), 1u);
    undoAll();
    core.performAction(263);
    EquationModel::LimitStyleStackWithSubAndSuper both;
    ASSERT_TRUE(insertedNode().content().UnpackTo(&both));
    EXPECT_EQ(level(both.mainchild()), 0u);
    EXPECT_EQ(level(both.sub_script()), 1u);
    EXPECT_EQ(level(both.super_script()), 1u);
    // The caret in the base; typing there and in the slots.
    const auto stack = std::dynamic_pointer_cast<EquationConstruct::LimitStyleStackWithSubAndSuper>(
        scene->rootPile->row(0)->firstText()->nextConstruct());
    ASSERT_TRUE(stack);
    EXPECT_EQ(cursor().activePosition().lockText(), stack->mainSlot()->firstText());
    core.insertText("lim");
    cursor().moveDown(false);
    core.insertText("n");
    EXPECT_EQ(stack->mainSlot()->firstText()->plainText(), u"lim");
    EXPECT_EQ(stack->lowerSlot()->firstText()->plainText(), u"n");
}

TEST_F(IntegralPalette, InScriptSizedTextTheLimitsGoOneLevelFurtherDown)
{
    core.performAction(276);           // the caret is in the integrand
    cursor().moveDown(false);          // into the upper limit (script size)
    core.performAction(279);           // an integral inside the upper limit
    const auto inner = std::dynamic_pointer_cast<EquationConstruct::Integral_SWithMainSlot>(
        cursor().activePosition().lockText()->enclosingPhrase()->enclosingConstruct());
    ASSERT_TRUE(inner);
    EquationModel::View node;
    inner->toModel(node);
    EquationModel::IntegralWithSub m;
    ASSERT_TRUE(node.content().UnpackTo(&m));
    EXPECT_EQ(level(m.mainchild()), 1u);
    EXPECT_EQ(level(m.sub_script()), 2u);
}

TEST_F(IntegralPalette, EveryFormSurvivesSaveAndLoadInAnotherPage)
{
    for (int id : {261, 262, 263, 275, 276, 277, 278, 279, 286, 293}) {
        core.performAction(id);
        core.insertText("x");
        cursor().moveRight();
        while (cursor().activePosition().lockText()->enclosingPhrase() != scene->rootPile->row(0))
            cursor().moveRight();
        core.insertText("+");
    }
    const std::vector<uint8_t> saved = core.exportDocument();
    VisualEquationEditorCore other;
    other.setMathFont(defaultMathFontPath());
    other.loadDocument(saved);
    EXPECT_EQ(other.exportDocument(), saved);
    // The loaded constructs are the same kinds, laid out alike.
    auto a = scene->rootPile->row(0)->firstText();
    auto b = other.typesetScene()->rootPile->row(0)->firstText();
    int constructs = 0;
    while (a->nextConstruct() && b->nextConstruct()) {
        EXPECT_EQ(typeid(*a->nextConstruct()), typeid(*b->nextConstruct()));
        EXPECT_NEAR(a->nextConstruct()->width, b->nextConstruct()->width, 1e-3);
        EXPECT_NEAR(a->nextConstruct()->ascent, b->nextConstruct()->ascent, 1e-3);
        a = a->nextConstruct()->nextText();
        b = b->nextConstruct()->nextText();
        ++constructs;
    }
    EXPECT_EQ(constructs, 10);
}

} // namespace
