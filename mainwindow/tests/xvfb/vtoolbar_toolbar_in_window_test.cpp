// The visual tool bar inside the main window, on a real X server: formatting,
// sizes, dialogs, math font, layout, zoom, the symbol lookup and the copy
// button, each through the tool bar as a user reaches it. With
// TQ_SCREENSHOT_DIR set it saves the tool bar, the window, the size menu and
// the symbol lookup; TQ_TEST_UI_LANGUAGE=zh runs it in the Chinese interface.
#include "cmake/TqQtWait.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/UnicodeSymbolLookupDialog.h"
#include "editor/frontend/VisualEditorTypeSizeDefinitionDialog.h"
#include "editor/frontend/VisualEquationCustomPointSizeDialog.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "editor/frontend/tests/vtoolbar_modal_helper.h"
#include "mainwindow/EquationEditorWindow.h"
#include "services/ServiceEndpoints.h"
#include "ui/AlertDialogRunner.h"
#include "ui/AppLocale.h"
#include "ui/EquationPreviewZoomBar.h"
#include "ui/tests/TestApplication.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The shell's test application, with the interface language chosen before
// anything reads it and every service pointing at a closed port.
QApplication &windowTestApplication()
{
    // The static initialiser runs the lambda on the first call, so the settings are in place
    // before the first window is built. Later calls return the same application with the settings
    // it already has.
    static QApplication *instance = [] {
        QApplication *created = &testApplication();
        const char *language = std::getenv("TQ_TEST_UI_LANGUAGE");
        // A variable that is set but empty counts as unset and gives English, the language most
        // expected texts in these tests are written in.
        QSettings().setValue(QStringLiteral("uiLanguage"),
                             QString::fromLatin1(language && *language ? language : "en"));
        // No service runs here: a closed port makes every service call fail at once.
        for (const char *endpoint : {"visualViewStateUrl", "tqdataConvertUrl", "latexParseUrl", "mtefParseUrl"})
            QSettings().setValue(QStringLiteral("services/") + QLatin1String(endpoint),
                                 QStringLiteral("http://127.0.0.1:1/closed"));
        AppLocale::instance().installTranslator(created);
        return created;
    }();
    return *instance;
}

// Returns the first visible button below `root` whose text matches exactly, or null. Hidden
// buttons are skipped, so a button that has just been added to a layout is not found until it is
// shown; callers looking for such a button poll with TQ_TRY_VERIFY.
QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// Does nothing without a folder or a widget, so tests can call it unconditionally. The language is
// part of the file name, as in toolbar-en.png and toolbar-zh.png, which lets two runs share one
// folder; the same name in the same language is written over.
void saveShot(QWidget *widget, const QString &name)
{
    const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString language = AppLocale::instance().isChinese() ? QStringLiteral("zh") : QStringLiteral("en");
    // The main window from the X server: grabbing it through Qt leaves its OpenGL editor blank.
    const QPixmap shot = qobject_cast<EquationEditorWindow *>(widget) && widget->screen()
                             ? widget->screen()->grabWindow(widget->winId())
                             : widget->grab();
    shot.save(QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(dir), name, language));
}

// Each test gets a new window, switched to the visual page and with the focus in its editor. The
// application and its QSettings live on between tests, so stored values such as the recent symbols
// outlast the window that wrote them.
class ToolBarInWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windowTestApplication();
        window = std::make_unique<EquationEditorWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The visual page is behind the third mode tab. The count is asserted first, so that at(2)
        // is in range.
        const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
        ASSERT_EQ(tabs.size(), 3);
        QTest::mouseClick(tabs.at(2), Qt::LeftButton);
        ASSERT_NE(page(), nullptr);
        ASSERT_NE(editor(), nullptr);
        ASSERT_NE(bar(), nullptr);
        TQ_TRY_VERIFY(bar()->isVisible());
        window->activateWindow();
        // Activation and focus arrive through the event loop, so this waits for them instead of
        // checking once.
        TQ_TRY_VERIFY(window->focusWidget() == editor());
    }

    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, hence the check for a window. The
        // popup is hidden first because it is reached through the window, which the reset
        // destroys.
        if (window && window->symbolLookup())
            window->symbolLookup()->hide();
        window.reset();
    }

    // These look the widgets up through the window on each call. editor() goes through page(),
    // which is why SetUp asserts page() before it asks for the editor.
    VisualEquationEditorPanel *page() const { return window->visualPage(); }
    VisualEquationToolBar *bar() const { return window->visualToolBar(); }
    TypesetSceneQtWidget *editor() const { return page()->editorWidget(); }

    // The editor reports caret moves through a queued call: each key is
    // followed by the delivery of what it posted.
    void type(const QString &text)
    {
        QTest::keyClicks(editor(), text);
        QCoreApplication::processEvents();
    }
    void keys(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(editor(), key, modifiers);
            QCoreApplication::processEvents();
        }
    }

    // Opens the size menu from the label and runs `act` on it.
    void onSizeMenu(std::function<void(QMenu *)> act)
    {
        // The handler is registered before the click, because callers read what `act` stored as
        // soon as this function returns: the menu has to open, be used and close within the click.
        whenShown<QMenu>([act](QMenu *menu) {
            act(menu);
            menu->close();
        });
        QTest::mouseClick(bar()->sizeLabel(), Qt::LeftButton);
    }
    void chooseSizeEntry(const QString &start)
    {
        // The entry is found by the start of its text, since the full text can go on with the
        // current size, as in "Zoom In(Subscript+1 = ". A failed ASSERT_NE leaves only this
        // lambda: the menu is still closed and the test goes on with the failure recorded.
        onSizeMenu([start](QMenu *menu) {
            QAction *entry = menuAction(menu, start);
            ASSERT_NE(entry, nullptr) << qPrintable(start);
            entry->trigger();
        });
    }

    std::unique_ptr<EquationEditorWindow> window;
};

TEST_F(ToolBarInWindowTest, ColourFamilyAndStylesReachTheSelection)
{
    // A new document has nothing to undo. Checking this first shows that it is the typing which
    // enables the button.
    EXPECT_FALSE(bar()->undoButton()->isEnabled());
    type(QStringLiteral("abcdef"));
    TQ_TRY_VERIFY(bar()->undoButton()->isEnabled());
    // Three steps back from the end of "abcdef" select "def". "abc" stays unformatted and serves
    // as the plain text for the checks further down.
    keys(Qt::Key_Left, 3, Qt::ShiftModifier);

    whenShown<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    QTest::mouseClick(bar()->colorButton(), Qt::LeftButton);
    EXPECT_EQ(page()->foregroundColor(), QColor(255, 0, 0));

    const QString family = QStringLiteral("DejaVu Serif");
    const int index = bar()->familyCombo()->findText(family);
    ASSERT_GE(index, 0) << "DejaVu Serif is installed by the set-up";
    // The style clicks below can only be judged with a family that has all three faces, so their
    // absence stops the test here.
    const FontStyleAvailability offered = page()->fontStyleAvailability(family);
    ASSERT_TRUE(offered.bold && offered.italic && offered.boldItalic);
    bar()->familyCombo()->setCurrentIndex(index);
    // The selection may already show a style (math letters are italic): click to both on.
    for (QToolButton *style : {bar()->boldButton(), bar()->italicButton()})
        if (!style->isChecked())
            QTest::mouseClick(style, Qt::LeftButton);
    const VisualEquationFontInfo font = page()->selectionFontInfo();
    ASSERT_TRUE(font.valid);
    EXPECT_EQ(font.family, family);
    // The combined style may be reported as one flag or as the two single ones; either form
    // counts.
    EXPECT_TRUE(font.boldItalic || (font.bold && font.italic));
    // The family chosen once moves right below the "no family" entry.
    EXPECT_EQ(bar()->familyCombo()->itemText(1), family);

    // The caret back in the untouched text: black, no family; at the end: red.
    keys(Qt::Key_Home, 1);
    // Home puts the caret before "a", outside the red "def", so the bar has to drop the colour and
    // family it showed for the selection.
    EXPECT_EQ(bar()->foregroundColor(), QColor(Qt::black));
    EXPECT_EQ(bar()->familyCombo()->currentIndex(), 0);
    keys(Qt::Key_End, 1);
    EXPECT_EQ(bar()->foregroundColor(), QColor(255, 0, 0));
    // Selecting the styled text shows its family and styles again.
    keys(Qt::Key_Left, 2, Qt::ShiftModifier);
    // Two steps back from the end select "ef", which lies wholly inside the styled "def", so there
    // is one family and one style to show.
    EXPECT_EQ(bar()->familyCombo()->currentText(), family);
    EXPECT_TRUE(bar()->boldButton()->isChecked());
    EXPECT_TRUE(bar()->italicButton()->isChecked());
    saveShot(bar(), QStringLiteral("toolbar-formatted"));
}

TEST_F(ToolBarInWindowTest, EquationFontSizeUpdatesMenuAndLabelAtOnce)
{
    type(QStringLiteral("x"));
    bar()->sizeCombo()->setCurrentText(QStringLiteral("24"));
    // No key press or event processing comes between the change and the next three checks, so the
    // page, the combo box and the label must all be updated within the call.
    EXPECT_DOUBLE_EQ(page()->equationFontSize(), 24);
    EXPECT_EQ(bar()->sizeCombo()->currentText(), QStringLiteral("24"));
    EXPECT_EQ(bar()->sizeLabel()->text(), QStringLiteral("Full = 24 pt"));
    bool fullChecked = false;
    onSizeMenu([&](QMenu *menu) { fullChecked = menuAction(menu, QStringLiteral("Full"))->isChecked(); });
    EXPECT_TRUE(fullChecked);
}

TEST_F(ToolBarInWindowTest, SizeActionsOnASelectionShowInTheLabel)
{
    type(QStringLiteral("abc"));
    // Selects "bc" and leaves "a" at its own size. The size actions below all work on this same
    // selection.
    keys(Qt::Key_Left, 2, Qt::ShiftModifier);

    chooseSizeEntry(QStringLiteral("Subscript"));
    EXPECT_TRUE(bar()->sizeLabel()->text().startsWith(QStringLiteral("Subscript = "))) << qPrintable(bar()->sizeLabel()->text());
    // Zooming keeps the named size and adds a step to it, so the label reads "Subscript +1" and
    // not a bare point size.
    chooseSizeEntry(QStringLiteral("Zoom In"));
    EXPECT_TRUE(bar()->sizeLabel()->text().startsWith(QStringLiteral("Subscript +1 = "))) << qPrintable(bar()->sizeLabel()->text());
    QString zoomInText;
    onSizeMenu([&](QMenu *menu) { zoomInText = menuAction(menu, QStringLiteral("Zoom In"))->text(); });
    // The menu entry shows the adjustment now in force, written without the space that the label
    // has: "Subscript+1" here, "Subscript +1" there.
    EXPECT_TRUE(zoomInText.startsWith(QStringLiteral("Zoom In(Subscript+1 = "))) << qPrintable(zoomInText);
    // Resetting removes the step but keeps the named size: "Subscript +1" goes back to
    // "Subscript", not to "Full".
    chooseSizeEntry(QStringLiteral("Reset Size Adjustments"));
    EXPECT_TRUE(bar()->sizeLabel()->text().startsWith(QStringLiteral("Subscript = ")));

    chooseSizeEntry(QStringLiteral("Full"));
    chooseSizeEntry(QStringLiteral("Zoom In"));
    chooseSizeEntry(QStringLiteral("Zoom In"));
    // Full is 12 pt, so two steps to 14 pt make each step worth one point.
    EXPECT_EQ(bar()->sizeLabel()->text(), QStringLiteral("Full +2 = 14 pt"));
    saveShot(bar(), QStringLiteral("toolbar-zoomed-in"));

    // The dialog opens from inside the menu's handler, so its own handler must be registered
    // there, before the entry is triggered. The menu is closed once the trigger has returned.
    whenShown<QMenu>([](QMenu *menu) {
        whenShown<VisualEquationCustomPointSizeDialog>([](VisualEquationCustomPointSizeDialog *dialog) {
            dialog->valueSpinBox()->setValue(9.5);
            dialog->accept();
        });
        menuAction(menu, QStringLiteral("Custom Point Size"))->trigger();
        menu->close();
    });
    QTest::mouseClick(bar()->sizeLabel(), Qt::LeftButton);
    // A custom size replaces the named one, so the label shows the points alone, with no name and
    // no equals sign.
    EXPECT_EQ(bar()->sizeLabel()->text(), QStringLiteral("9.5 pt"));

    // Shrinking stops at 1 pt: the selection stays visible.
    chooseSizeEntry(QStringLiteral("Full"));
    // Choosing Full has replaced the custom 9.5 pt, so the count starts at 12 pt. Eleven steps of
    // one point reach 1 pt, and without a floor fifteen would end at -3 pt; the last four must
    // change nothing.
    for (int i = 0; i < 15; ++i)
        chooseSizeEntry(QStringLiteral("Zoom Out"));
    EXPECT_GE(page()->currentSizeInfo().pointSize, 1.0);
    EXPECT_TRUE(bar()->sizeLabel()->text().endsWith(QStringLiteral("= 1 pt"))) << qPrintable(bar()->sizeLabel()->text());
}

TEST_F(ToolBarInWindowTest, DefineSizesAppliesOnlyWhenAccepted)
{
    type(QStringLiteral("a"));
    const QStringList before = page()->typeSizeDefinitions();
    // The test reads and edits the definition at index 1, so the size of the list is fixed before
    // it is used.
    ASSERT_EQ(before.size(), 8);
    const double sizeBefore = page()->equationFontSize();

    // Nests two handlers, the menu's and then the dialog's, and takes `act` by value because it
    // runs later, from inside the click.
    auto openDefine = [this](std::function<void(VisualEditorTypeSizeDefinitionDialog *)> act) {
        whenShown<QMenu>([act](QMenu *menu) {
            whenShown<VisualEditorTypeSizeDefinitionDialog>(act);
            menuAction(menu, QStringLiteral("Define..."))->trigger();
            menu->close();
        });
        QTest::mouseClick(bar()->sizeLabel(), Qt::LeftButton);
    };
    QStringList shown;
    openDefine([&shown](VisualEditorTypeSizeDefinitionDialog *dialog) {
        shown = dialog->definitions();
        // The value is edited before cancelling, so the comparisons below show that the edit was
        // thrown away and not merely that nothing had been changed.
        dialog->valueSpinBox(1)->setValue(50);
        buttonWithText(dialog, QStringLiteral("Cancel"))->click();
    });
    EXPECT_EQ(shown, before);
    EXPECT_EQ(page()->typeSizeDefinitions(), before);
    EXPECT_DOUBLE_EQ(page()->equationFontSize(), sizeBefore);

    openDefine([](VisualEditorTypeSizeDefinitionDialog *dialog) {
        saveShot(dialog, QStringLiteral("define-sizes"));
        dialog->valueSpinBox(1)->setValue(50);
        buttonWithText(dialog, QStringLiteral("Apply"))->click();
    });
    // A definition is a number followed by its unit. Entry 1 is relative, so setting it to 50
    // leaves the equation font size as it was.
    EXPECT_EQ(page()->typeSizeDefinitions().at(1), QStringLiteral("50 percentage"));
    EXPECT_DOUBLE_EQ(page()->equationFontSize(), sizeBefore);
}

TEST_F(ToolBarInWindowTest, MathFontLayoutRenderingAndZoom)
{
    type(QStringLiteral("a"));
    QComboBox *fonts = bar()->mathFontCombo();
    ASSERT_GE(fonts->count(), 2);
    // Picks an entry other than the current one, 1 when 0 is selected and 0 otherwise, because a
    // combo box signals no change when its current index is set again.
    const int other = fonts->currentIndex() == 0 ? 1 : 0;
    const QString otherName = fonts->itemText(other);
    fonts->setCurrentIndex(other);
    EXPECT_EQ(page()->mathFontName(), otherName);

    bar()->layoutCombo()->setCurrentIndex(1);
    EXPECT_TRUE(page()->isDisplayLayout());
    bar()->renderCombo()->setCurrentIndex(1);
    EXPECT_TRUE(page()->rendersTextAsPath());
    // The slider counts in percent and the page in factors: 200 becomes 2.0.
    bar()->zoomBar()->sliderWidget()->setValue(200);
    EXPECT_DOUBLE_EQ(page()->zoomScale(), 2.0);

    // The caret moving keeps every control as the editor has it.
    keys(Qt::Key_Left, 1);
    EXPECT_EQ(fonts->currentText(), otherName);
    EXPECT_EQ(bar()->layoutCombo()->currentIndex(), 1);
    EXPECT_EQ(bar()->renderCombo()->currentIndex(), 1);
    EXPECT_EQ(bar()->zoomBar()->sliderWidget()->value(), 200);
}

TEST_F(ToolBarInWindowTest, SymbolLookupTypesTheCharacterAndRemembersIt)
{
    QTest::mouseClick(bar()->symbolsButton(), Qt::LeftButton);
    UnicodeSymbolLookupDialog *lookup = window->symbolLookup();
    ASSERT_NE(lookup, nullptr);
    TQ_TRY_VERIFY(lookup->isVisible());
    // The popup's top left corner belongs two pixels below the lower left corner of the button, in
    // screen coordinates.
    const QPoint below = bar()->symbolsButton()->mapToGlobal(QPoint(0, bar()->symbolsButton()->height() + 2));
    EXPECT_EQ(lookup->pos(), below);

    QTest::keyClicks(lookup->searchField(), QStringLiteral("integral"));
    saveShot(lookup, QStringLiteral("symbol-lookup-search"));
    // The new buttons show once their layout's queued show has run.
    TQ_TRY_VERIFY(buttonWithText(lookup->contentWidget(), QStringLiteral("∫")) != nullptr);
    QPushButton *integral = buttonWithText(lookup->contentWidget(), QStringLiteral("∫"));
    QTest::mouseClick(integral, Qt::LeftButton);
    // The page was empty until now, so any content comes from the symbol. The focus must be back
    // in the editor as well, so that typing can go on after the pick.
    TQ_TRY_VERIFY(!page()->isEmpty());
    EXPECT_EQ(window->focusWidget(), editor());
    EXPECT_TRUE(lookup->recentSymbols().contains(QStringLiteral("∫")));
    // The pick is stored while the popup is still open, without waiting for it to close.
    EXPECT_TRUE(QSettings().value(QStringLiteral("equationEditor/recentUnicodeCodes")).toStringList()
                    .contains(QStringLiteral("∫")));

    // A second request shows the same popup.
    lookup->hide();
    QTest::mouseClick(bar()->symbolsButton(), Qt::LeftButton);
    // The same pointer shows that the window keeps its popup and does not build another for each
    // request.
    EXPECT_EQ(window->symbolLookup(), lookup);
    TQ_TRY_VERIFY(lookup->isVisible());
    lookup->searchField()->clear();
    saveShot(lookup, QStringLiteral("symbol-lookup"));
    lookup->hide();

    // After a restart the pick is under Recent.
    UnicodeSymbolLookupDialog later;
    // A second dialog gets its recent symbols from the settings and not from the first one, which
    // is how it stands in for a restart.
    later.show();
    QLayout *content = later.contentWidget()->layout();
    // The title is the first item and its buttons follow, so a Recent section needs at least two
    // items.
    ASSERT_GT(content->count(), 1);
    auto *title = qobject_cast<QLabel *>(content->itemAt(0)->widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Recent"));
    TQ_TRY_VERIFY(buttonWithText(later.contentWidget(), QStringLiteral("∫")) != nullptr);
    later.hide();
}

TEST_F(ToolBarInWindowTest, SyncFollowsTheCaretQuietlyAndWaitsForComposition)
{
    type(QStringLiteral("abc"));
    // Selects "c", which is made blue and 20 pt below. "ab" stays black at 12 pt, so Home and End
    // put the caret in text of clearly different formats.
    keys(Qt::Key_Left, 1, Qt::ShiftModifier);
    whenShown<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    QTest::mouseClick(bar()->colorButton(), Qt::LeftButton);
    whenShown<QMenu>([](QMenu *menu) {
        whenShown<VisualEquationCustomPointSizeDialog>([](VisualEquationCustomPointSizeDialog *dialog) {
            dialog->valueSpinBox()->setValue(20);
            dialog->accept();
        });
        menuAction(menu, QStringLiteral("Custom Point Size"))->trigger();
        menu->close();
    });
    QTest::mouseClick(bar()->sizeLabel(), Qt::LeftButton);

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = bar()->metaObject();
    // Starting at methodOffset() leaves out the signals inherited from QWidget and QObject; one
    // spy is attached to each signal the tool bar class declares itself.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(bar(), meta->method(i)));

    keys(Qt::Key_Home, 1);
    EXPECT_EQ(bar()->foregroundColor(), QColor(Qt::black));
    EXPECT_EQ(bar()->sizeLabel()->text(), QStringLiteral("Full = 12 pt"));
    keys(Qt::Key_End, 1);
    EXPECT_EQ(bar()->foregroundColor(), QColor(0, 0, 255));
    EXPECT_EQ(bar()->sizeLabel()->text(), QStringLiteral("20 pt"));
    // Showing the caret's format must not emit anything: such a signal would look like a choice
    // made by the user.
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();

    // While an input method composes, the tool bar is left alone.
    QInputMethodEvent preedit(QStringLiteral("x"), {});
    QApplication::sendEvent(editor(), &preedit);
    ASSERT_TRUE(page()->isComposingInput());
    // Green occurs nowhere in the text, so it survives only if the bar ignores the next signal; a
    // sync would turn it blue.
    bar()->setForegroundColorButton(QColor(0, 255, 0));
    emit page()->cursorSelectionChanged();
    EXPECT_EQ(bar()->foregroundColor(), QColor(0, 255, 0));
    QInputMethodEvent commit;
    commit.setCommitString(QString());
    // An event with no preedit text and an empty commit ends the composition without inserting
    // anything. The same signal as before now has to bring back the blue at the caret.
    QApplication::sendEvent(editor(), &commit);
    ASSERT_FALSE(page()->isComposingInput());
    emit page()->cursorSelectionChanged();
    EXPECT_EQ(bar()->foregroundColor(), QColor(0, 0, 255));

    // Undo follows the history down to the empty document.
    while (page()->canUndo())
        QTest::mouseClick(bar()->undoButton(), Qt::LeftButton);
    EXPECT_FALSE(bar()->undoButton()->isEnabled());
}

TEST_F(ToolBarInWindowTest, CopyEndsInTheServiceAlert)
{
    QStringList alerts;
    // Stands in for showing the alert: it collects the label texts and returns at once, so no
    // modal dialog holds up the test.
    setAlertDialogRunner([&alerts](QDialog &dialog) {
        for (QLabel *label : dialog.findChildren<QLabel *>())
            alerts << label->text();
        return 0;
    });
    // An empty equation warns at once.
    QTest::mouseClick(bar()->copyButton(), Qt::LeftButton);
    TQ_TRY_VERIFY(!alerts.isEmpty());
    alerts.clear();

    type(QStringLiteral("x"));
    for (int format : {0, 3}) {
        bar()->formatCombo()->setCurrentIndex(format);
        QTest::mouseClick(bar()->copyButton(), Qt::LeftButton);
        TQ_TRY_VERIFY(!alerts.isEmpty());
        // Emptied after each copy, so that the next wait is met only by a new alert and not by the
        // one before.
        alerts.clear();
    }
    // The runner refers to the local `alerts`, so it is removed before that list goes out of
    // scope.
    setAlertDialogRunner({});
}

TEST_F(ToolBarInWindowTest, Screenshots)
{
    type(QStringLiteral("a+b"));
    keys(Qt::Key_Left, 1, Qt::ShiftModifier);
    // This test is meant for both interface languages, so the entry is looked up by its translated
    // text.
    chooseSizeEntry(AppLocale::instance().isChinese() ? QStringLiteral("放大") : QStringLiteral("Zoom In"));
    keys(Qt::Key_End, 1);
    saveShot(bar(), QStringLiteral("toolbar"));
    saveShot(window.get(), QStringLiteral("window"));
    onSizeMenu([](QMenu *menu) { saveShot(menu, QStringLiteral("size-menu")); });
    QTest::mouseClick(bar()->symbolsButton(), Qt::LeftButton);
    // The popup pointer can be null until the first request, so it is tested before its
    // visibility.
    TQ_TRY_VERIFY(window->symbolLookup() && window->symbolLookup()->isVisible());
    saveShot(window->symbolLookup(), QStringLiteral("symbol-lookup"));
    EXPECT_FALSE(bar()->sizeLabel()->text().isEmpty());
}

} // namespace
