// The visual tool bar: what it shows, what the user's actions emit, and that
// the setters the window calls emit nothing.
#include "vtoolbar_modal_helper.h"
#include "vtoolbar_test_application.h"

#include "ui/fonts/MathFontCatalog.h"
#include "ui/fonts/SystemFontFamilies.h"
#include "ui/EquationPreviewZoomBar.h"
#include "editor/frontend/VisualEquationCustomPointSizeDialog.h"
#include "editor/frontend/VisualEquationFontSizeNames.h"
#include "editor/frontend/VisualEquationToolBar.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>


namespace {

// Fixture for the tests below. GoogleTest builds a fresh object for each test, so each one starts
// with a new tool bar at its defaults and with empty spies. A test that watches one signal makes
// its own QSignalSpy; a test that wants silence asks signalCount().
class ToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs a QApplication before the first widget is created. The function keeps its
        // instance in a static, so later tests in the same program get the one already made.
        toolbarTestApplication();
        bar = std::make_unique<VisualEquationToolBar>();
        bar->resize(900, 64);
        spies.clear();
        // One spy per signal, so "emits nothing" covers all of them.
        const QMetaObject *meta = bar->metaObject();
        // Starting at methodOffset() leaves out what QWidget and QObject declare, so inherited
        // signals such as windowTitleChanged or destroyed do not count.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                spies.push_back(std::make_unique<QSignalSpy>(bar.get(), meta->method(i)));
    }

    // Adds up the emissions since SetUp or since the spies were last cleared. A test that first
    // drives the controls as a user would has to clear the spies before it asks for silence.
    int signalCount() const
    {
        int n = 0;
        for (const auto &spy : spies)
            n += int(spy->count());
        return n;
    }

    std::unique_ptr<VisualEquationToolBar> bar;
    // Declared after bar, so at the end of a test the spies are destroyed before the tool bar they
    // watch.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// Runs before any setter or user action, so these are the constructor's own values.
TEST_F(ToolBarTest, NewToolBarShowsTheDefaults)
{
    EXPECT_EQ(bar->objectName(), QStringLiteral("visualEquationToolBar"));
    EXPECT_EQ(bar->height(), 64);
    EXPECT_EQ(bar->layoutCombo()->currentText(), QStringLiteral("Inline"));
    EXPECT_EQ(bar->mathFontCombo()->currentText(), MathFontCatalog::instance().defaultName);
    EXPECT_EQ(bar->mathFontCombo()->count(), MathFontCatalog::instance().names.size());
    EXPECT_EQ(bar->familyCombo()->currentText(), QStringLiteral("Unknow"));
    EXPECT_FALSE(bar->boldButton()->isChecked());
    EXPECT_FALSE(bar->italicButton()->isChecked());
    EXPECT_TRUE(bar->boldButton()->isEnabled());
    EXPECT_TRUE(bar->italicButton()->isEnabled());
    EXPECT_DOUBLE_EQ(bar->sizeSpinBox()->value(), 12);
    // 12 is one of the listed sizes, so the box only mirrors it; it becomes editable with
    // "Custom".
    EXPECT_FALSE(bar->sizeSpinBox()->isEnabled());
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("12"));
    // "Custom" and the 21 numbers; no Chinese names in the English interface.
    EXPECT_EQ(bar->sizeCombo()->count(), 22);
    EXPECT_EQ(bar->renderCombo()->currentText(), QStringLiteral("Font"));
    EXPECT_EQ(bar->formatCombo()->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(bar->outputFormat(), VisualEquationOutputPng);
    // The colour is checked through the button's style sheet, where it stands as lower-case
    // #rrggbb.
    EXPECT_TRUE(bar->colorButton()->styleSheet().contains(QStringLiteral("background: #000000")));
    EXPECT_TRUE(bar->sizeLabel()->text().isEmpty());
}

// Follows one size through the two controls: a value set while the spin box is off, "Custom",
// typed digits, and back to a listed number.
TEST_F(ToolBarTest, SizeListAndSpinBoxEmitTheChosenSize)
{
    QSignalSpy sizes(bar.get(), &VisualEquationToolBar::equationFontSizeChanged);

    // A disabled spin box is only a display.
    bar->sizeSpinBox()->setValue(30);
    EXPECT_EQ(sizes.count(), 0);

    // Choosing "Custom" emits at once, without waiting for an edit. The value is the 30 left in
    // the box by the silent setValue above.
    bar->sizeCombo()->setCurrentText(QStringLiteral("Custom"));
    EXPECT_TRUE(bar->sizeSpinBox()->isEnabled());
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_FLOAT_EQ(sizes.takeFirst().at(0).toFloat(), 30);

    bar->sizeSpinBox()->setFocus();
    // With the old text selected, the typed digits replace 30 instead of being added to it.
    bar->sizeSpinBox()->selectAll();
    QTest::keyClicks(bar->sizeSpinBox(), QStringLiteral("150"));
    // Typing may emit once for each accepted key, so the number of signals is left open. What
    // counts is the upper limit: the digits spell 150, but neither the last signal nor the stored
    // size may go above 100.
    ASSERT_GE(sizes.count(), 1);
    EXPECT_LE(sizes.last().at(0).toFloat(), 100.0f);
    EXPECT_LE(bar->equationFontSize(), 100.0f);
    // Drops what the typing emitted, so that the next count belongs to the list choice alone.
    sizes.clear();

    // A listed number switches the spin box off again and writes 10.5 into it. That write must not
    // emit a second time, hence exactly one signal.
    bar->sizeCombo()->setCurrentText(QStringLiteral("10.5"));
    EXPECT_FALSE(bar->sizeSpinBox()->isEnabled());
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_FLOAT_EQ(sizes.takeFirst().at(0).toFloat(), 10.5f);
    EXPECT_DOUBLE_EQ(bar->sizeSpinBox()->value(), 10.5);
}

// Covers the direction from editor to tool bar: setEquationFontSize has to pick the list entry,
// the spin box value and its enabled state without reporting anything back.
TEST_F(ToolBarTest, ShowingASizeSelectsItsEntryWithoutSignals)
{
    struct Case {
        float size;
        const char *entry;
        bool spinEnabled;
    };
    // 13 has no entry of its own and falls to "Custom" with the spin box on; the others are found
    // by their text. All four sizes are exact in float, so comparing them as doubles needs no
    // tolerance.
    const Case cases[] = {{13, "Custom", true}, {10.5f, "10.5", false}, {72, "72", false}, {12, "12", false}};
    for (const Case &c : cases) {
        // From a named entry: "Custom" sticks once chosen, so start each case on a number.
        {
            // The blocker silences the combo box itself, so the tool bar does not hear of this
            // change and emits nothing that the final signalCount() would pick up.
            const QSignalBlocker block(bar->sizeCombo());
            bar->sizeCombo()->setCurrentText(QStringLiteral("8"));
        }
        bar->setEquationFontSize(c.size);
        EXPECT_EQ(bar->sizeCombo()->currentText(), QString::fromUtf8(c.entry)) << c.size;
        EXPECT_EQ(bar->sizeSpinBox()->isEnabled(), c.spinEnabled) << c.size;
        EXPECT_DOUBLE_EQ(bar->sizeSpinBox()->value(), double(c.size));
    }
    // While "Custom" is chosen a shown size stays in the enabled spin box.
    {
        // As the tool bar does not hear of this choice either, the spin box is still off from the
        // last case, 12. The setter below has to switch it on.
        const QSignalBlocker block(bar->sizeCombo());
        bar->sizeCombo()->setCurrentText(QStringLiteral("Custom"));
    }
    bar->setEquationFontSize(14);
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(bar->sizeSpinBox()->isEnabled());
    EXPECT_EQ(signalCount(), 0);
}

// The signal carries (bold, italic). The three availability flags stand for a bold face, an italic
// face and a bold italic face. Each step starts from the button state the one before left, so the
// order of the blocks matters.
TEST_F(ToolBarTest, StylesFollowWhatTheFamilyOffers)
{
    QSignalSpy styles(bar.get(), &VisualEquationToolBar::fontStyleChanged);
    // No bold italic face: Bold and Italic exclude each other.
    bar->setFontStyleAvailability(true, true, false);
    bar->boldButton()->click();
    ASSERT_EQ(styles.count(), 1);
    EXPECT_EQ(styles.at(0), (QList<QVariant>{true, false}));
    EXPECT_FALSE(bar->italicButton()->isEnabled());
    // Unchecking Bold gives Italic back, as the two only exclude each other while one is on.
    bar->boldButton()->click();
    EXPECT_EQ(styles.at(1), (QList<QVariant>{false, false}));
    EXPECT_TRUE(bar->italicButton()->isEnabled());

    // A selection shown bold and italic in such a family: unchecking either
    // one clears the other too.
    for (QToolButton *button : {bar->boldButton(), bar->italicButton()}) {
        styles.clear();
        // Passing the current family leaves the family as it is and sets both buttons to checked,
        // a pair that clicks could not reach here. The setter is silent, so the single signal
        // counted below comes from the click.
        bar->setCurrentFontFamily(bar->currentFontFamily(), true, true, true, true, false);
        button->click();
        ASSERT_EQ(styles.count(), 1);
        // Both buttons change, yet there is one signal, and it already holds the final pair. A
        // listener never sees a half-cleared {true, false} in between.
        EXPECT_EQ(styles.at(0), (QList<QVariant>{false, false}));
        EXPECT_FALSE(bar->boldButton()->isChecked());
        EXPECT_FALSE(bar->italicButton()->isChecked());
        EXPECT_TRUE(bar->boldButton()->isEnabled() && bar->italicButton()->isEnabled());
    }

    // With a bold italic face both can be on.
    styles.clear();
    // Both buttons are off at this point, so changing the availability emits nothing and the two
    // signals counted below are the two clicks: first {true, false}, then {true, true}.
    bar->setFontStyleAvailability(true, true, true);
    bar->boldButton()->click();
    bar->italicButton()->click();
    ASSERT_EQ(styles.count(), 2);
    EXPECT_EQ(styles.at(1), (QList<QVariant>{true, true}));

    // A family without italic and without a bold italic face drops a checked
    // Italic through its toggle, which clears Bold as every toggle does there.
    styles.clear();
    // Starts with both styles checked by the block above.
    bar->setFontStyleAvailability(true, false, false);
    EXPECT_FALSE(bar->italicButton()->isEnabled());
    EXPECT_FALSE(bar->italicButton()->isChecked());
    EXPECT_FALSE(bar->isItalicChecked());
    EXPECT_FALSE(bar->isBoldChecked());
    EXPECT_FALSE(bar->boldButton()->isChecked());
    // Bold is unchecked but stays usable, since the family still has a bold face.
    EXPECT_TRUE(bar->boldButton()->isEnabled());
    ASSERT_EQ(styles.count(), 1);
    EXPECT_EQ(styles.at(0), (QList<QVariant>{false, false}));

    // With a bold italic face, dropping Italic keeps Bold.
    bar->setFontStyleAvailability(true, true, true);
    // The step before left both buttons off; these two clicks check both again, and their signals
    // are cleared before the part under test.
    bar->boldButton()->click();
    bar->italicButton()->click();
    styles.clear();
    bar->setFontStyleAvailability(true, false, true);
    EXPECT_TRUE(bar->isBoldChecked());
    ASSERT_EQ(styles.count(), 1);
    // Compare with {false, false} above: the third flag alone decides whether Bold survives the
    // loss of Italic.
    EXPECT_EQ(styles.at(0), (QList<QVariant>{true, false}));
}

// Shows a known family, an unknown one and a reset, and expects silence from all three calls.
TEST_F(ToolBarTest, CurrentFontFamilyIsShownWithoutSignals)
{
    // The list's first entry stands for "no family set".
    const QStringList families = SystemFontFamilies::instance().families.mid(1);
    ASSERT_FALSE(families.isEmpty());
    // Asks for bold and italic from a family said to have no italic face. Bold is shown, while
    // Italic stays unchecked and disabled.
    bar->setCurrentFontFamily(families.first(), true, true, true, false, false);
    EXPECT_EQ(bar->familyCombo()->currentText(), families.first());
    EXPECT_EQ(bar->currentFontFamily(), families.first());
    EXPECT_TRUE(bar->boldButton()->isChecked());
    EXPECT_FALSE(bar->italicButton()->isChecked());
    EXPECT_FALSE(bar->italicButton()->isEnabled());

    // A name that is not in the list falls back to row 0 and reads back as an empty string. The
    // Bold left from the call before is cleared too, because the style flags apply even when the
    // name is not found.
    bar->setCurrentFontFamily(QStringLiteral("No Such Family 123"), false, false, true, true, true);
    EXPECT_EQ(bar->familyCombo()->currentIndex(), 0);
    EXPECT_TRUE(bar->currentFontFamily().isEmpty());
    EXPECT_FALSE(bar->boldButton()->isChecked());

    // Puts a real family back first; row 0 is already current here, so without this the reset
    // would have nothing to change.
    bar->setCurrentFontFamily(families.first(), false, false, true, true, true);
    bar->resetFontFamily();
    EXPECT_EQ(bar->familyCombo()->currentIndex(), 0);
    EXPECT_EQ(signalCount(), 0);
}

// Picks a family as the user would and checks that it moves to row 1, just under the entry for no
// family.
TEST_F(ToolBarTest, ChosenFamilyMovesBelowTheNoFamilyEntry)
{
    const QStringList families = SystemFontFamilies::instance().families;
    // The list counts the no-family entry as well, so three families make four rows and row 3
    // exists.
    if (families.size() < 4)
        GTEST_SKIP() << "needs three installed families";
    QSignalSpy chosen(bar.get(), &VisualEquationToolBar::fontFamilyChanged);
    const QString third = bar->familyCombo()->itemText(3);
    bar->familyCombo()->setCurrentIndex(3);
    EXPECT_EQ(bar->familyCombo()->itemText(1), third);
    EXPECT_EQ(bar->familyCombo()->currentIndex(), 1);
    // An unchanged count shows that the entry was moved and not copied. With rows none, A, B, C,
    // choosing C puts it in row 1 and the list still has four rows.
    EXPECT_EQ(bar->familyCombo()->count(), families.size());
    // The move takes the current row from 3 to 1, but that second index change must not be
    // reported as another choice.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), third);

    bar->familyCombo()->setCurrentIndex(0);
    ASSERT_EQ(chosen.count(), 1);
    // Row 0 is reported as an empty string, not as the text it displays.
    EXPECT_TRUE(chosen.takeFirst().at(0).toString().isEmpty());
}

// Each box reports its choice as an enumeration value, or as the font's name for the math font,
// and does so once per change.
TEST_F(ToolBarTest, CombosEmitTheirEnumerations)
{
    QSignalSpy formats(bar.get(), &VisualEquationToolBar::outputFormatChanged);
    QSignalSpy layouts(bar.get(), &VisualEquationToolBar::equationLayoutModeChanged);
    QSignalSpy schemas(bar.get(), &VisualEquationToolBar::textRenderSchemaChanged);
    QSignalSpy mathFonts(bar.get(), &VisualEquationToolBar::mathFontChanged);

    bar->formatCombo()->setCurrentText(QStringLiteral("Office MathML"));
    ASSERT_EQ(formats.count(), 1);
    EXPECT_EQ(formats.at(0).at(0).value<VisualEquationOutputFormat>(), VisualEquationOutputOfficeMathML);
    // Pins the number behind the enumerator, so inserting or reordering output formats shows up
    // here.
    EXPECT_EQ(int(bar->outputFormat()), 4);

    bar->layoutCombo()->setCurrentIndex(1);
    ASSERT_EQ(layouts.count(), 1);
    EXPECT_EQ(layouts.at(0).at(0).value<VisualEquationLayoutMode>(), VisualEquationLayoutMode::Display);
    bar->renderCombo()->setCurrentIndex(1);
    ASSERT_EQ(schemas.count(), 1);
    EXPECT_EQ(schemas.at(0).at(0).value<VisualEquationTextRenderSchema>(), VisualEquationTextRenderSchema::Path);

    // With a single math font there is nothing to switch to. Otherwise a row other than the
    // current one is picked, because setting the same index again emits nothing.
    if (bar->mathFontCombo()->count() > 1) {
        const int other = bar->mathFontCombo()->currentIndex() == 0 ? 1 : 0;
        bar->mathFontCombo()->setCurrentIndex(other);
        ASSERT_EQ(mathFonts.count(), 1);
        EXPECT_EQ(mathFonts.at(0).at(0).toString(), bar->mathFontCombo()->itemText(other));
    }
}

// Calls the setters one after another and counts signals once at the end, so a failure of the last
// check does not tell which setter emitted.
TEST_F(ToolBarTest, SettersMirrorTheEditorWithoutSignals)
{
    bar->setLayoutMode(true);
    EXPECT_EQ(bar->layoutCombo()->currentIndex(), 1);
    bar->setTextRenderSchema(true);
    EXPECT_EQ(bar->renderCombo()->currentIndex(), 1);
    bar->setZoomScale(2.0f);
    // The slider counts in percent: a scale of 2.0 is shown as 200.
    EXPECT_EQ(bar->zoomBar()->sliderWidget()->value(), 200);
    bar->setForegroundColorButton(QColor(255, 0, 0));
    EXPECT_TRUE(bar->colorButton()->styleSheet().contains(QStringLiteral("background: #ff0000")));
    // A default QColor is invalid; the setter ignores it and keeps the red from before.
    bar->setForegroundColorButton(QColor());
    EXPECT_EQ(bar->foregroundColor(), QColor(255, 0, 0));
    bar->setUndoEnabled(false);
    EXPECT_FALSE(bar->undoButton()->isEnabled());
    // Neither an unknown name nor an empty one may leave the box blank or on another font: after
    // both calls it shows the default.
    bar->setMathFont(QStringLiteral("no such math font"));
    bar->setMathFont(QString());
    EXPECT_EQ(bar->mathFontCombo()->currentText(), MathFontCatalog::instance().defaultName);
    EXPECT_EQ(signalCount(), 0);
}

// One click for each button and one signal for each click.
TEST_F(ToolBarTest, ButtonsEmitTheirRequests)
{
    QSignalSpy copy(bar.get(), &VisualEquationToolBar::copyFormulaRequested);
    QSignalSpy undo(bar.get(), &VisualEquationToolBar::undoRequested);
    QSignalSpy symbols(bar.get(), &VisualEquationToolBar::symbolsLookupRequested);
    QSignalSpy zoom(bar.get(), &VisualEquationToolBar::zoomScaleChanged);
    bar->copyButton()->click();
    bar->undoButton()->click();
    bar->symbolsButton()->click();
    // The zoom buttons belong to the zoom bar; the tool bar passes the change on as its own
    // signal. The size of a step is left open, and only a scale above 1 is asked for.
    bar->zoomBar()->zoomInButtonWidget()->click();
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(symbols.count(), 1);
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_GT(zoom.at(0).at(0).toFloat(), 1.0f);
}

TEST_F(ToolBarTest, ColourDialogAcceptedOrCancelled)
{
    QSignalSpy colours(bar.get(), &VisualEquationToolBar::foregroundColorChanged);
    // The handler has to be in place before the click, because the count is read right after it
    // and the dialog must be dealt with by then.
    whenShown<QColorDialog>([](QColorDialog *dialog) { dialog->reject(); });
    bar->colorButton()->click();
    EXPECT_EQ(colours.count(), 0);

    whenShown<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    // The second run differs only in that the dialog is accepted. The colour then has to reach
    // both the signal and the button's own style sheet.
    bar->colorButton()->click();
    ASSERT_EQ(colours.count(), 1);
    EXPECT_EQ(colours.at(0).at(0).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(bar->colorButton()->styleSheet().contains(QStringLiteral("#ff0000")));
}

TEST_F(ToolBarTest, LanguageChangeKeepsTheStateQuietly)
{
    // This and the next line act like the user and emit, which is why the spies are emptied before
    // the language change.
    bar->layoutCombo()->setCurrentIndex(1);
    bar->sizeCombo()->setCurrentText(QStringLiteral("18"));
    for (const auto &spy : spies)
        spy->clear();
    bar->retranslateUi();
    // The layout is compared by row, since its text may change with the language; a numeric size
    // can be compared by text.
    EXPECT_EQ(bar->layoutCombo()->currentIndex(), 1);
    EXPECT_EQ(bar->sizeCombo()->currentText(), QStringLiteral("18"));
    EXPECT_FLOAT_EQ(bar->equationFontSize(), 18);
    EXPECT_EQ(signalCount(), 0);
}

// The host of the second row places its children itself, so the test resizes the host directly and
// reads the geometry back.
TEST_F(ToolBarTest, SecondRowPlacesZoomBarAtTheRightOrAtZero)
{
    // Qt holds back resize events for hidden widgets, so without show() the row would not be laid
    // out when host->resize() returns.
    bar->show();
    QWidget *host = bar->zoomBar()->parentWidget();
    host->resize(700, 34);
    EXPECT_EQ(bar->zoomBar()->geometry(), QRect(700 - 184, 0, 184, 34));
    host->resize(150, 34);
    // Right alignment would give 150 - 184 = -34 here; the position stops at 0 instead.
    EXPECT_EQ(bar->zoomBar()->x(), 0);
    const int w1 = bar->undoButton()->sizeHint().width();
    // Neighbours in the row stand 2 pixels apart: the undo button takes its hinted width and the
    // symbols button starts after the gap.
    EXPECT_EQ(bar->symbolsButton()->x(), w1 + 2);
    EXPECT_EQ(bar->sizeLabel()->geometry().top(), 4);
    EXPECT_EQ(bar->colorButton()->size(), QSize(22, 22));
    // A longer label text moves the colour button along.
    const int before = bar->colorButton()->x();
    bar->showSizeInfo({true, false, 2, 1.5, 123456.5});
    bar->showSizeInfo({true, false, 2, 12345.25, 123456.5});
    EXPECT_GE(bar->colorButton()->x(), before);
    // QRect::right() is the last pixel inside, left + width - 1. The 1 leads to the pixel after
    // the label and the 2 is the gap: a label at 10 with width 50 ends at 59, so the button starts
    // at 62.
    EXPECT_EQ(bar->colorButton()->x(), bar->sizeLabel()->geometry().right() + 1 + 2);
}

// At the width the window gives the tool bar at its first size (1280 wide: an
// 800-pixel centre column), the format box shows each of its entries whole;
// the row used to squeeze it until "Office MathML" lost its last letter.
TEST_F(ToolBarTest, FormatBoxShowsEveryEntryWholeAtTheWindowsFirstWidth)
{
    bar->resize(800, 64);
    bar->show();
    QComboBox *format = bar->formatCombo();
    for (int i = 0; i < format->count(); ++i) {
        format->setCurrentIndex(i);
        // The row lays itself out again from the event loop.
        QCoreApplication::processEvents();
        QStyleOptionComboBox option;
        // initFrom() copies only what all widgets share, such as rectangle, font metrics and
        // state. The combo box's own fields have to be filled in by hand.
        option.initFrom(format);
        option.editable = false;
        option.currentText = format->currentText();
        // The style is asked for the text area alone, without arrow and frame, because the width
        // of the whole box would hide a cut-off text.
        const QRect field =
            format->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, format);
        EXPECT_GE(field.width(), format->fontMetrics().horizontalAdvance(format->currentText()))
            << qPrintable(format->currentText()) << " in a box " << format->width() << " wide";
    }
    // The copy button stays inside the tool bar beside it.
    EXPECT_LE(bar->copyButton()->geometry().right(), bar->width() - 1);
}

TEST(SizeNumberText, TrimsZerosWithAPointInEveryLocale)
{
    // A default-constructed QLocale copies the current default. It is put back at the end so that
    // later tests in the program are not affected; the checks between are EXPECT, not ASSERT, so a
    // failure still reaches that line.
    const QLocale saved;
    // German writes a decimal comma, so a formatter that followed the locale would give "10,5" and
    // fail.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double value;
        const char *text;
    };
    // Whole numbers lose their point entirely, and longer fractions are rounded: 12.345678 becomes
    // 12.34568.
    const Case cases[] = {{12, "12"}, {10.5, "10.5"}, {-1, "-1"}, {12.345678, "12.34568"}, {0.25, "0.25"}};
    for (const Case &c : cases)
        EXPECT_EQ(formatSizeNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    QLocale::setDefault(saved);
}

TEST(FontSizeNames, TableHoldsChineseAndNumericNames)
{
    // Counts both kinds of name together. Of these the size box offers just the numbers in the
    // English interface.
    EXPECT_EQ(fontSizeNameTable().size(), 37);
    EXPECT_DOUBLE_EQ(fontSizeNameTable().value(QStringLiteral("五号")), 10.5);
    EXPECT_DOUBLE_EQ(fontSizeNameTable().value(QStringLiteral("初号")), 42);
    EXPECT_DOUBLE_EQ(fontSizeNameTable().value(QStringLiteral("72")), 72);
}

// ---- the size label and its menu ----

struct LabelCase {
    // Filled by position. As the cases below read: information present, custom size, index of the
    // size type, adjustment in steps, and the resulting points.
    VisualEquationSizeInfo info;
    const char *label;
    const char *checked;  // menu entry checked, "" for none
    const char *adjusted; // Zoom In/Out entry text, "" when unchanged
    // True in the cases with a step adjustment other than zero.
    bool resetEnabled;
};

// Runs each case through the label text and then through the menu, which is opened by a real click
// and read while it is up.
TEST_F(ToolBarTest, SizeLabelAndMenuFollowTheSizeInformation)
{
    // In {true, false, 0, -1, 11} type 0 is Full, one step down, at 11 points: the label reads
    // "Full -1 = 11 pt", the menu puts the value on Zoom Out and checks no entry. Type 9 is not a
    // known type, so its label stays empty like that of the case without information.
    const LabelCase cases[] = {
        {{}, "", "", "", false},
        {{true, true, 0, 0, 14.5}, "14.5 pt", "Custom Point Size…(14.5)", "", false},
        {{true, false, 1, 0, 7}, "Subscript = 7 pt", "Subscript", "", false},
        {{true, false, 0, -1, 11}, "Full -1 = 11 pt", "", "Zoom Out(Full-1 = 11)", true},
        {{true, false, 0, 2, 14}, "Full +2 = 14 pt", "", "Zoom In(Full+2 = 14)", true},
        {{true, false, 9, 0, 14}, "", "", "", false},
    };
    bar->show();
    for (const LabelCase &c : cases) {
        bar->showSizeInfo(c.info);
        EXPECT_EQ(bar->sizeLabel()->text(), QString::fromUtf8(c.label));
        QStringList checked;
        QString adjusted;
        bool reset = false;
        bool seen = false;
        // The handler writes into this loop turn's locals by reference, so the menu must open and
        // close before the turn ends.
        whenShown<QMenu>(
            [&](QMenu *menu) {
                for (QAction *action : menu->actions()) {
                    if (action->isChecked())
                        checked << action->text();
                    // Asks for both the bracket and the prefix: a plain "Zoom In" has no bracket,
                    // and "Custom Point Size…(14.5)" has one but is not a zoom entry.
                    if (action->text().contains(QLatin1Char('(')) && action->text().startsWith(QLatin1String("Zoom")))
                        adjusted = action->text();
                    if (action->text() == QLatin1String("Reset Size Adjustments"))
                        reset = action->isEnabled();
                }
                menu->close();
            },
            &seen);
        QTest::mouseClick(bar->sizeLabel(), Qt::LeftButton);
        // Stops the test when no menu came up. The locals would still hold their empty defaults,
        // and cases that expect nothing would pass unnoticed.
        ASSERT_TRUE(seen) << c.label;
        // Joining the texts makes a second checked entry visible as a mismatch, where a test for
        // one entry would miss it.
        EXPECT_EQ(checked.join(QLatin1Char('|')), QString::fromUtf8(c.checked)) << c.label;
        EXPECT_EQ(adjusted, QString::fromUtf8(c.adjusted)) << c.label;
        EXPECT_EQ(reset, c.resetEnabled) << c.label;
    }
    // Opening the menu and closing it without a choice must not request anything either.
    EXPECT_EQ(signalCount(), 0);
}

TEST_F(ToolBarTest, OnlyALeftReleaseOnTheLabelOpensTheMenu)
{
    bar->show();
    bool seen = false;
    // One handler waits through all the mouse events below, so seen tells at which of them the
    // menu appeared.
    whenShown<QMenu>([](QMenu *menu) { menu->close(); }, &seen);
    QTest::mouseClick(bar->sizeLabel(), Qt::RightButton);
    QTest::mousePress(bar->sizeLabel(), Qt::LeftButton);
    // Lets the event loop run for a moment, so a menu that was opened late by the right click or
    // the press would still be noticed.
    QTest::qWait(100);
    EXPECT_FALSE(seen);
    QTest::mouseRelease(bar->sizeLabel(), Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// Deletes the tool bar from inside its own menu. The code that opened the menu has to cope with
// the label and the bar being gone when control comes back to it.
TEST_F(ToolBarTest, TheToolBarMayGoWhileItsSizeMenuIsOpen)
{
    bar->show();
    bool seen = false;
    whenShown<QMenu>([&](QMenu *) { bar.reset(); }, &seen);
    QTest::mouseClick(bar->sizeLabel(), Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(bar);
    // The sender of these spies no longer exists, so they are dropped here.
    spies.clear();
}

// Triggers one entry per opened menu and checks which action the tool bar passes on.
TEST_F(ToolBarTest, MenuEntriesRequestTheirActions)
{
    bar->show();
    QSignalSpy actions(bar.get(), &VisualEquationToolBar::typeSizeActionRequested);
    QSignalSpy define(bar.get(), &VisualEquationToolBar::typeSizeDefineRequested);
    // The texts are compared whole. "Zoom In" matches because no size information has been shown,
    // so it carries no bracketed value.
    const struct {
        const char *entry;
        VisualEquationTypeSizeAction action;
    } cases[] = {{"Full", VisualEquationTypeSizeAction::Full},
                 {"Sub-Symbol", VisualEquationTypeSizeAction::SubSymbol},
                 {"User 2", VisualEquationTypeSizeAction::User2},
                 {"Zoom Out", VisualEquationTypeSizeAction::ZoomOut},
                 {"Zoom In", VisualEquationTypeSizeAction::ZoomIn}};
    for (const auto &c : cases) {
        whenShown<QMenu>([&](QMenu *menu) {
            for (QAction *action : menu->actions())
                if (action->text() == QLatin1String(c.entry)) {
                    action->trigger();
                    break;
                }
            // trigger() runs the action but does not close the menu, as a mouse click on the entry
            // would.
            menu->close();
        });
        QTest::mouseClick(bar->sizeLabel(), Qt::LeftButton);
        ASSERT_EQ(actions.count(), 1) << c.entry;
        EXPECT_EQ(actions.at(0).at(0).value<VisualEquationTypeSizeAction>(), c.action) << c.entry;
        // The second argument is the point size; for these actions it is 0.
        EXPECT_DOUBLE_EQ(actions.at(0).at(1).toDouble(), 0);
        actions.clear();
    }
    whenShown<QMenu>([](QMenu *menu) {
        menuAction(menu, QStringLiteral("Define..."))->trigger();
        menu->close();
    });
    QTest::mouseClick(bar->sizeLabel(), Qt::LeftButton);
    EXPECT_EQ(define.count(), 1);
    // "Define..." has a signal of its own and must not also arrive as a size action.
    EXPECT_EQ(actions.count(), 0);
}

// Opens "Custom Point Size…" from the menu and runs `onDialog` on the dialog.
void runCustomPointSize(VisualEquationToolBar &bar, std::function<void(VisualEquationCustomPointSizeDialog *)> onDialog)
{
    // Two steps nest here. The dialog's handler is set up inside the menu's handler, before the
    // entry is triggered, since the trigger brings the dialog up. The callback is captured by
    // value so that the inner step has its own copy.
    whenShown<QMenu>([onDialog](QMenu *menu) {
        whenShown<VisualEquationCustomPointSizeDialog>(onDialog);
        menuAction(menu, QStringLiteral("Custom Point Size"))->trigger();
        menu->close();
    });
    QTest::mouseClick(bar.sizeLabel(), Qt::LeftButton);
}

// Goes through the dialog twice: rejected without size information, then accepted after a size was
// shown.
TEST_F(ToolBarTest, CustomPointSizeIsRequestedOnlyWhenAccepted)
{
    bar->show();
    QSignalSpy actions(bar.get(), &VisualEquationToolBar::typeSizeActionRequested);
    double initial = 0;
    runCustomPointSize(*bar, [&](VisualEquationCustomPointSizeDialog *dialog) {
        initial = dialog->pointSize();
        dialog->reject();
    });
    EXPECT_EQ(actions.count(), 0);
    // Without size information the dialog starts at 12.
    EXPECT_DOUBLE_EQ(initial, 12);

    // 14 points that come from Full +2, not from a custom size; the dialog still starts from them.
    bar->showSizeInfo({true, false, 0, 2, 14});
    runCustomPointSize(*bar, [&](VisualEquationCustomPointSizeDialog *dialog) {
        initial = dialog->pointSize();
        dialog->valueSpinBox()->setValue(9.5);
        dialog->accept();
    });
    EXPECT_DOUBLE_EQ(initial, 14);
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(0).value<VisualEquationTypeSizeAction>(), VisualEquationTypeSizeAction::CustomPointSize);
    // The edited 9.5 is passed on, not the 14 the dialog started with.
    EXPECT_DOUBLE_EQ(actions.at(0).at(1).toDouble(), 9.5);
}

} // namespace
