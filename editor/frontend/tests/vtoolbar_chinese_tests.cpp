// The tool bar in the Chinese interface (run with TQ_TEST_UI_LANGUAGE=zh):
// the Chinese size names and the translated texts.
#include "vtoolbar_test_application.h"

#include "ui/AppLocale.h"
#include "editor/frontend/VisualEquationToolBar.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Checks the size list, the translated texts and the size signal of the tool bar in Chinese. The
// fixture starts the application before it asks for the language, and skips the test in any other
// language because the expected strings are Chinese. Sizes are tested both ways: choosing a name
// emits its point size, while setting a point size selects the matching entry and emits nothing.
class ChineseToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolbarTestApplication();
        if (!AppLocale::instance().isChinese())
            GTEST_SKIP() << "runs in the Chinese interface only";
    }
};

TEST_F(ChineseToolBarTest, SizeListOffersTheChineseNames)
{
    VisualEquationToolBar bar;
    EXPECT_EQ(bar.sizeCombo()->count(), 38);
    EXPECT_EQ(bar.sizeCombo()->itemText(1), QStringLiteral("初号"));
    EXPECT_EQ(bar.sizeCombo()->currentText(), QStringLiteral("小四"));
    EXPECT_EQ(bar.undoButton()->text(), QStringLiteral("撤销"));
    EXPECT_EQ(bar.layoutCombo()->currentText(), QStringLiteral("行内"));

    QSignalSpy sizes(&bar, &VisualEquationToolBar::equationFontSizeChanged);
    bar.sizeCombo()->setCurrentText(QStringLiteral("五号"));
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_FLOAT_EQ(sizes.at(0).at(0).toFloat(), 10.5f);
    EXPECT_FALSE(bar.sizeSpinBox()->isEnabled());
    // Cleared so that the count of 0 below covers just the setEquationFontSize calls.
    sizes.clear();

    // A size shown while its name is chosen keeps the name; otherwise the number wins.
    bar.setEquationFontSize(10.5f);
    EXPECT_EQ(bar.sizeCombo()->currentText(), QStringLiteral("五号"));
    bar.setEquationFontSize(16);
    EXPECT_EQ(bar.sizeCombo()->currentText(), QStringLiteral("16"));
    bar.setEquationFontSize(15);
    EXPECT_EQ(bar.sizeCombo()->currentText(), QStringLiteral("小三"));
    // 13 ends at the custom entry, which enables the spin box that 五号 had left disabled.
    bar.setEquationFontSize(13);
    EXPECT_EQ(bar.sizeCombo()->currentText(), QStringLiteral("自定义"));
    EXPECT_TRUE(bar.sizeSpinBox()->isEnabled());
    EXPECT_EQ(sizes.count(), 0);

    // The last two values supply the "+2" and the "14 pt" of the label.
    bar.showSizeInfo({true, false, 0, 2, 14});
    EXPECT_EQ(bar.sizeLabel()->text(), QStringLiteral("完整 +2 = 14 pt"));
}

} // namespace
