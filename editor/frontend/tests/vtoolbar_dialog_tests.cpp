// The Define Sizes and custom point size dialogs.
#include "vtoolbar_modal_helper.h"
#include "vtoolbar_test_application.h"

#include "editor/frontend/VisualEditorTypeSizeDefinitionDialog.h"
#include "editor/frontend/VisualEquationCustomPointSizeDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the size definition and custom point size dialogs through their widgets and getters.
// Definitions go in and come out as "number unit" strings, one for each of eight rows, and this
// list is the baseline the tests alter and compare with. Tests that call exec() register whenShown
// first, because exec() blocks and the clicks and keys have to come from a timer inside its modal
// loop.
const QStringList builtIns = {QStringLiteral("12 points"),      QStringLiteral("58 percentage"),
                              QStringLiteral("42 percentage"),  QStringLiteral("150 percentage"),
                              QStringLiteral("100 percentage"), QStringLiteral("75 percentage"),
                              QStringLiteral("150 percentage"), QStringLiteral("1 points")};

// The dialog's button whose caption is `source` in the interface language;
// null when it has none.
QPushButton *buttonNamed(QWidget *dialog, const char *source)
{
    // The lookup uses the dialog's own translation context; under another class the same source
    // text could stay untranslated and match no button.
    const QString text = VisualEditorTypeSizeDefinitionDialog::tr(source);
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST(DefineSizesDialog, StartsWithTheBuiltInDefinitions)
{
    toolbarTestApplication();
    VisualEditorTypeSizeDefinitionDialog dialog;
    EXPECT_EQ(dialog.definitions(), builtIns);
    EXPECT_EQ(dialog.width(), 480);
    // Row 0 has one unit fewer than the other rows, since it cannot be a percentage.
    EXPECT_EQ(dialog.unitCombo(0)->count(), 4);
    for (int row = 1; row < 8; ++row)
        EXPECT_EQ(dialog.unitCombo(row)->count(), 5) << row;

    // A list that is too short is refused as a whole: even its valid first entry, 20 points, does
    // not get in.
    QStringList seven = builtIns.mid(0, 7);
    seven[0] = QStringLiteral("20 points");
    dialog.setDefinitions(seven);
    EXPECT_EQ(dialog.definitions(), builtIns);

    // A list that is too long is read up to its eighth entry, so row 7 changes and "99 points" is
    // dropped.
    QStringList nine = builtIns;
    nine[7] = QStringLiteral("2 points");
    nine << QStringLiteral("99 points");
    dialog.setDefinitions(nine);
    EXPECT_EQ(dialog.definitions().size(), 8);
    EXPECT_EQ(dialog.definitions().at(7), QStringLiteral("2 points"));
}

// The width a line edit gives its text: its contents less the text margins
// and the two pixels a QLineEdit keeps free on either side.
int textRoom(const QLineEdit *edit)
{
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().width() - margins.left() - margins.right() - 4;
}

TEST(DefineSizesDialog, EveryBoxShowsItsWholeValueAtTheFirstSize)
{
    toolbarTestApplication();
    VisualEditorTypeSizeDefinitionDialog dialog;
    dialog.show();
    // The boxes are measured after the window is exposed, when the layout has given them their
    // sizes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.width(), 480);
    for (int row = 0; row < 8; ++row) {
        QDoubleSpinBox *spin = dialog.valueSpinBox(row);
        const QLineEdit *edit = spin->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        const QFontMetrics metrics(edit->font());
        // The value shown now and the widest the range allows.
        for (const QString &text : {spin->text(), spin->textFromValue(spin->maximum())})
            EXPECT_GE(textRoom(edit), metrics.horizontalAdvance(text)) << row << " " << qPrintable(text);

        QComboBox *unit = dialog.unitCombo(row);
        // QComboBox::initStyleOption is protected, so the option is filled in here. The style then
        // returns the part of the box left for the text, without the arrow.
        QStyleOptionComboBox option;
        option.initFrom(unit);
        option.editable = false;
        const QRect field =
            unit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, unit);
        // Every unit is measured, not just the current one, because the user can choose any of
        // them.
        for (int i = 0; i < unit->count(); ++i)
            EXPECT_GE(field.width(), QFontMetrics(unit->font()).horizontalAdvance(unit->itemText(i)))
                << row << " " << qPrintable(unit->itemText(i));
    }
}

TEST(DefineSizesDialog, ReadsDefinitionStringsLeniently)
{
    toolbarTestApplication();
    struct Case {
        int row;
        const char *given;
        const char *read;
    };
    // An unreadable number becomes 12 and an unknown or missing unit becomes points; row 1's
    // built-in 58 percentage is not brought back. Numbers are held between 1 and 1000, so 5000
    // gives 1000 and 0.5 gives 1. They keep at most three decimals without trailing zeros: 12.3456
    // reads as 12.346 and 12.000 as 12.
    const Case cases[] = {
        {1, "14    inches", "14 inches"},
        {1, "12.5 points", "12.5 points"},
        {1, "abc points", "12 points"},
        {1, "12", "12 points"},
        {0, "58 percentage", "58 points"}, // row 0 offers no percent unit
        {1, "5000 points", "1000 points"},
        {1, "0.5 picas", "1 picas"},
        {1, "7 furlongs", "7 points"},
        {1, "12.3456 points", "12.346 points"},
        {1, "12.000 centimeters", "12 centimeters"},
        {1, "  33 percentage  ", "33 percentage"},
        {1, "", "12 points"},
    };
    VisualEditorTypeSizeDefinitionDialog dialog;
    for (const Case &c : cases) {
        // Each case starts again from the full list, since a list with fewer than eight entries
        // would be ignored.
        QStringList list = builtIns;
        list[c.row] = QString::fromUtf8(c.given);
        dialog.setDefinitions(list);
        EXPECT_EQ(dialog.definitions().at(c.row), QString::fromUtf8(c.read)) << c.given;
    }
}

TEST(DefineSizesDialog, UnitChangeKeepsTheNumberAndDefaultsReset)
{
    toolbarTestApplication();
    VisualEditorTypeSizeDefinitionDialog dialog;
    // The unit is found by its item data, which does not depend on the interface language as the
    // shown text may.
    dialog.unitCombo(1)->setCurrentIndex(dialog.unitCombo(1)->findData(QStringLiteral("inches")));
    // Only the unit changes: 58 percentage becomes 58 inches, with no conversion.
    EXPECT_EQ(dialog.definitions().at(1), QStringLiteral("58 inches"));
    dialog.valueSpinBox(0)->setValue(20);
    QPushButton *defaults = buttonNamed(&dialog, "Defaults");
    ASSERT_NE(defaults, nullptr);
    // By now rows 0 and 1 both differ from the built-in values, so the reset has to restore a
    // number and a unit.
    defaults->click();
    EXPECT_EQ(dialog.definitions(), builtIns);
}

TEST(DefineSizesDialog, ApplyAcceptsAndCancelRejects)
{
    toolbarTestApplication();
    for (const auto &[button, result] : {std::pair{"Apply", QDialog::Accepted}, std::pair{"Cancel", QDialog::Rejected}}) {
        VisualEditorTypeSizeDefinitionDialog dialog;
        whenShown<VisualEditorTypeSizeDefinitionDialog>([button](VisualEditorTypeSizeDefinitionDialog *shown) {
            QPushButton *found = buttonNamed(shown, button);
            if (!found) {
                ADD_FAILURE() << "no " << button << " button";
                // The helper's timer has already stopped, so returning without closing the dialog
                // would leave exec() waiting. The result -1 matches neither expected value.
                shown->done(-1);
                return;
            }
            found->click();
        });
        EXPECT_EQ(dialog.exec(), result) << button;
    }
}

TEST(CustomPointSizeDialog, StartsFromAClampedRoundedSize)
{
    toolbarTestApplication();
    // The size is held between 1 and 1000 and rounded to one decimal: 2000 gives 1000, 0.2 gives
    // 1, 9.94 gives 9.9, and the exact half 14.25 goes up to 14.3.
    const std::pair<double, double> cases[] = {{12, 12}, {2000, 1000}, {0.2, 1}, {14.25, 14.3}, {9.94, 9.9}};
    for (const auto &[given, shown] : cases) {
        VisualEquationCustomPointSizeDialog dialog(nullptr, given);
        EXPECT_DOUBLE_EQ(dialog.pointSize(), shown) << given;
    }
}

TEST(CustomPointSizeDialog, EnterAcceptsTheFocusedSelectedValue)
{
    toolbarTestApplication();
    VisualEquationCustomPointSizeDialog dialog(nullptr, 12);
    QString selected;
    bool focused = false;
    whenShown<VisualEquationCustomPointSizeDialog>([&](VisualEquationCustomPointSizeDialog *shown) {
        // Focus and selection are read while the dialog is open and before Return is sent, as that
        // key closes it.
        focused = shown->valueSpinBox()->hasFocus();
        selected = shown->valueSpinBox()->findChild<QLineEdit *>()->selectedText();
        QTest::keyClick(shown->valueSpinBox(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, QStringLiteral("12.0"));
    EXPECT_DOUBLE_EQ(dialog.pointSize(), 12);

    // Typing replaces the selected value.
    VisualEquationCustomPointSizeDialog typed(nullptr, 12);
    whenShown<VisualEquationCustomPointSizeDialog>([](VisualEquationCustomPointSizeDialog *shown) {
        // Nothing is cleared first: if the old value were not selected, the digits would join
        // "12.0" instead of giving 36.
        QTest::keyClicks(shown->valueSpinBox(), QStringLiteral("36"));
        QTest::keyClick(shown->valueSpinBox(), Qt::Key_Return);
    });
    EXPECT_EQ(typed.exec(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(typed.pointSize(), 36);
}

} // namespace
