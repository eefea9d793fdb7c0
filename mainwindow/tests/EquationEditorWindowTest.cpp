/*
 * Drives a whole editor window through its mode tabs, palettes, recognition signals and office
 * records, and checks which page, text and focus result. The fixture gives each test a fresh
 * window, while the recognition controllers, the locale signal and the alert runner are shared by
 * the process, so a test that changes one of them puts it back or names its window again. Signals
 * are often emitted by hand in place of a recognition run, which leaves the window's own
 * connections as the thing under test. Pages other than the first are built when their tab is
 * first clicked, so their pointers are null until then.
 */
#include "mainwindow/EquationEditorWindow.h"
#include "WindowTestSupport.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "editor/view/Pile.h"
#include "editor/view/TypesetScene.h"
#include "mainwindow/EquationEditorToolBarButton.h"
#include "mainwindow/EquationModeSwitchBar.h"
#include "proto/OfficeRecord.h"
#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/SymbolRecognitionPanel.h"
#include "recognition/controllers/TextOcrController.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"
#include "recognition/windows/SymbolResultContainer.h"
#include "templates/EquationTemplatePanel.h"
#include "templates/TemplateContainerPanel.h"
#include "templates/VisualTemplateContainerPanel.h"
#include "ui/AlertDialogRunner.h"
#include "ui/AppLocale.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMessageBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QListView>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

class EquationEditorWindowTest : public ::testing::Test
{
protected:
    // The application object has to exist before any widget is made. Running the events once lets
    // the show and layout take effect, so tests start from real sizes.
    void SetUp() override
    {
        testApplication();
        window = std::make_unique<EquationEditorWindow>();
        window->show();
        QCoreApplication::processEvents();
    }

    // Counts the widgets of a class at any depth below the window, hidden ones included, so it
    // tells a page never built (0) from one built twice (2).
    template <typename T>
    int count() const
    {
        return int(window->findChildren<T *>().size());
    }

    // Index 0 is the LaTeX mode, 1 the engine and 2 the visual mode. Events are run after the
    // click, but anything the page does on a later turn still needs a wait in the test.
    void clickTab(int index)
    {
        const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
        QTest::mouseClick(tabs.at(index), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The central layout's items are the columns from left to right: 0, 1 and 2.
    QWidget *columnAt(int index) const
    {
        return window->centralWidget()->layout()->itemAt(index)->widget();
    }

    // A page's parent is the stack that holds it, so either page leads to the same stack. The
    // visual page is null until its mode is first opened, hence the way through the LaTeX page,
    // which is there from the start.
    QStackedWidget *editorStack() const { return window->visualPage()
            ? qobject_cast<QStackedWidget *>(window->visualPage()->parentWidget())
            : qobject_cast<QStackedWidget *>(window->latexInstantPage()->parentWidget()); }

    // Goes through the LaTeX palette, which the window has from the start, so this works before
    // the visual palette is built.
    QStackedWidget *paletteStack() const
    {
        return qobject_cast<QStackedWidget *>(window->findChild<TemplateContainerPanel *>()->parentWidget());
    }

    // Reads the LaTeX page even while another page is showing, which lets a test prove that hidden
    // text was left alone.
    QString latexText() const { return window->latexInstantPage()->textEdit()->toPlainText(); }

    // Owned by the fixture, so the window and its pages are destroyed at the end of each test.
    std::unique_ptr<EquationEditorWindow> window;
};

TEST_F(EquationEditorWindowTest, OpensInTheLaTeXModeWithThreeColumns)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvequillo"));
    EXPECT_EQ(window->mode(), EquationEditorMode::LaTeX);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(237, 240, 250));
    ASSERT_NE(window->latexInstantPage(), nullptr);
    EXPECT_EQ(window->latexEnginePage(), nullptr);
    EXPECT_EQ(window->visualPage(), nullptr);
    // Counts cannot be negative, so a sum of 0 means that none of the three has been built.
    EXPECT_EQ(count<LaTeXEnginePanel>() + count<VisualEquationEditorPanel>() + count<VisualTemplateContainerPanel>(), 0);
    EXPECT_EQ(editorStack()->currentWidget(), window->latexInstantPage());
    EXPECT_EQ(paletteStack()->currentWidget(), window->findChild<TemplateContainerPanel *>());
    EXPECT_EQ(paletteStack()->height(), window->findChild<TemplateContainerPanel *>()->preferredHeight());
    // Emitted by hand to play a palette that wants another height. Minimum and maximum must both
    // follow: with one of them alone the layout could still stretch or squeeze the stack.
    emit window->findChild<TemplateContainerPanel *>()->preferredHeightChanged(150);
    EXPECT_EQ(paletteStack()->maximumHeight(), 150);
    EXPECT_EQ(paletteStack()->minimumHeight(), 150);
    EXPECT_EQ(window->findChild<EquationModeSwitchBar *>()->mode(), EquationEditorMode::LaTeX);
    EXPECT_EQ(window->findChild<EquationTemplatePanel *>()->editorMode(), EquationEditorMode::LaTeX);

    // Left: mode bar, title, templates; right: tool bar over the symbol recogniser.
    QWidget *left = columnAt(0), *centre = columnAt(1), *right = columnAt(2);
    EXPECT_EQ(left->objectName(), QStringLiteral("leftColumnHost"));
    EXPECT_TRUE(left->isAncestorOf(window->findChild<EquationModeSwitchBar *>()));
    EXPECT_TRUE(left->isAncestorOf(window->findChild<EquationTemplatePanel *>()));
    EXPECT_TRUE(centre->isAncestorOf(window->latexInstantPage()));
    EXPECT_TRUE(right->isAncestorOf(window->findChild<SymbolRecognitionPanel *>()));
    EXPECT_EQ(right->findChildren<EquationEditorToolBarButton *>().size(), 5);

    // Only the centre column grows.
    for (const QSize size : {QSize(1280, 640), QSize(1700, 900), QSize(900, 640)}) {
        // The new size reaches the columns through the layout, so events have to run before the
        // widths are read.
        window->resize(size);
        QCoreApplication::processEvents();
        SCOPED_TRACE(size.width());
        EXPECT_EQ(left->width(), 228);
        EXPECT_EQ(right->width(), 214);
        EXPECT_EQ(left->x(), 8);
        // The fixed parts add up to 480: left margin 8, left column 228, two gaps of 10, right
        // column 214 and right margin 10. At a width of 1280 the centre gets 800, at 900 it gets
        // 420.
        EXPECT_EQ(centre->width(), window->width() - 8 - 228 - 10 - 10 - 214 - 10);
    }
}

TEST_F(EquationEditorWindowTest, ModeBarBuildsEachPageOnceAndKeepsIt)
{
    // Typed before the mode changes, so the same text at the end proves that the page was kept and
    // not rebuilt.
    window->latexInstantPage()->insertText(QStringLiteral("x^2"));
    QWidget *toolBarHost = nullptr;

    clickTab(1);
    EXPECT_EQ(window->mode(), EquationEditorMode::LaTeXEngine);
    ASSERT_NE(window->latexEnginePage(), nullptr);
    EXPECT_EQ(editorStack()->currentWidget(), window->latexEnginePage());
    EXPECT_EQ(window->findChild<EquationTemplatePanel *>()->editorMode(), EquationEditorMode::LaTeXEngine);

    clickTab(2);
    EXPECT_EQ(window->mode(), EquationEditorMode::Visual);
    ASSERT_NE(window->visualPage(), nullptr);
    ASSERT_NE(window->visualToolBar(), nullptr);
    // Kept in a variable because the host must be checked again after the mode has moved on, when
    // it should be hidden.
    toolBarHost = window->visualToolBar()->parentWidget();
    EXPECT_TRUE(toolBarHost->isVisible());
    EXPECT_EQ(editorStack()->currentWidget(), window->visualPage());
    EXPECT_EQ(paletteStack()->currentWidget(), window->findChild<VisualTemplateContainerPanel *>());
    // The LaTeX palette's height in every mode.
    EXPECT_EQ(paletteStack()->height(), window->findChild<TemplateContainerPanel *>()->preferredHeight());
    // Two parents up from the page is the widget around the stack. Its top margin depends on the
    // mode: 0 here, 6 with the engine page further down.
    EXPECT_EQ(window->visualPage()->parentWidget()->parentWidget()->layout()->contentsMargins(),
              QMargins(0, 0, 0, 8));
    // The page takes the focus on a later turn of the event loop, so the test polls for up to a
    // second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->visualPage()->hasFocus(); }, 1000));

    // Goes back to pages that are already built. Ending on the engine page sets up the two checks
    // after the counts: the visual tool bar hidden and the engine's own margin.
    clickTab(0);
    clickTab(2);
    clickTab(1);
    EXPECT_EQ(count<EditAndPreviewPanel>(), 1);
    EXPECT_EQ(count<LaTeXEnginePanel>(), 1);
    EXPECT_EQ(count<VisualEquationEditorPanel>(), 1);
    EXPECT_EQ(count<VisualEquationToolBar>(), 1);
    EXPECT_EQ(count<VisualTemplateContainerPanel>(), 1);
    EXPECT_FALSE(toolBarHost->isVisible());
    EXPECT_EQ(window->latexEnginePage()->parentWidget()->parentWidget()->layout()->contentsMargins(),
              QMargins(0, 6, 0, 8));

    clickTab(0);
    EXPECT_EQ(latexText(), QStringLiteral("x^2"));
    EXPECT_EQ(window->findChild<EquationModeSwitchBar *>()->mode(), EquationEditorMode::LaTeX);
}

TEST_F(EquationEditorWindowTest, InsertionsReachTheCurrentEditorAndTheVisualModeSaysWhatItCannotTake)
{
    auto *palette = window->findChild<TemplateContainerPanel *>();
    auto *symbols = window->findChild<SymbolRecognitionPanel *>();
    // The three sources are treated differently: the palette's snippet goes in as it is,
    // recognised text is wrapped in \text{...}, and \alpha gets a space after it because it ends
    // in a control word. \frac{a}{b} ends in a brace and needs none.
    emit palette->latexInsertRequested(QStringLiteral("\\frac{a}{b}"));
    // Recognised text keeps its spaces in math.
    emit TextOcrController::instance().insertTextRequested(QStringLiteral("two words"));
    emit symbols->latexInsertRequested(QStringLiteral("\\alpha"));
    EXPECT_EQ(latexText(), QStringLiteral("\\frac{a}{b}\\text{two words}\\alpha "));

    clickTab(1);
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("E=mc^2"));
    emit window->findChild<EquationTemplatePanel *>()->templateInsertRequested(
        EquationTemplateEntry{7, QStringLiteral("t"), QStringLiteral("+1"), {}, {}, {}});
    // A template joins a non-empty body after one space.
    EXPECT_EQ(window->latexEnginePage()->latexSource(), QStringLiteral("E=mc^2 +1"));
    EXPECT_FALSE(window->isEditorEmpty());

    clickTab(2);
    QStringList alerts;
    QStringList badges;
    // The runner stands in for showing the dialog: it reads the labels and returns at once, so no
    // modal loop blocks the test. It holds references to the two local lists, so it has to be
    // taken out again before they go out of scope.
    setAlertDialogRunner([&](QDialog &dialog) {
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("LaTeX")))
                alerts << label->text();
            if (label->objectName() == QStringLiteral("tarvequilloAlertBadge"))
                badges << label->text();
        }
        return int(QDialog::Accepted);
    });
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("y"));
    emit symbols->latexInsertRequested(QStringLiteral("\\beta"));
    setAlertDialogRunner({});
    // One alert for the formula and one for the symbol: each refused insertion speaks for itself.
    EXPECT_EQ(alerts.size(), 2);
    // A refusal: the warning badge, never the check mark of a success.
    EXPECT_EQ(badges, QStringList({QStringLiteral("!"), QStringLiteral("!")}));
    // The refused LaTeX must not land in a hidden page either. isEditorEmpty is about the current
    // mode, so it is true here although both LaTeX pages hold text.
    EXPECT_EQ(latexText(), QStringLiteral("\\frac{a}{b}\\text{two words}\\alpha "));
    EXPECT_EQ(window->latexEnginePage()->latexSource(), QStringLiteral("E=mc^2 +1"));
    EXPECT_TRUE(window->isEditorEmpty());
    // Recognised text goes into the visual editor as it is, its lines as lines;
    // the line feed that ends the last one makes no empty line.
    emit TextOcrController::instance().insertTextRequested(QStringLiteral("z\nw\n"));
    EXPECT_FALSE(window->isEditorEmpty());
    EXPECT_EQ(window->visualPage()->visualEngine()->editorCore()->typesetScene()->rootPile->rowCount, 2);
}

// A recognised formula after a typed command: \alpha then H_{c} must not
// become the unknown \alphaH.
TEST_F(EquationEditorWindowTest, AnInsertionAfterACommandKeepsItsOwnCommand)
{
    QPlainTextEdit *edit = window->latexInstantPage()->textEdit();
    edit->setPlainText(QStringLiteral("\\alpha\ny=\\beta"));
    QTextCursor cursor = edit->textCursor();
    // Position 6 is just behind the six characters of \alpha, before the line feed. The insertion
    // has to add a space of its own there, giving \alpha H_{c}.
    cursor.setPosition(6);
    edit->setTextCursor(cursor);
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("H_{c}"));
    // End is taken after the first insertion, so it is the end of the grown text, behind \beta.
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    emit window->findChild<SymbolRecognitionPanel *>()->latexInsertRequested(QStringLiteral("x"));
    // Put in before a letter, a snippet's last command stays apart from it.
    cursor.setPosition(13);
    edit->setTextCursor(cursor);
    emit window->findChild<TemplateContainerPanel *>()->latexInsertRequested(QStringLiteral("2\\cdot"));
    EXPECT_EQ(latexText(), QStringLiteral("\\alpha H_{c}\n2\\cdot y=\\beta x"));

    // The engine page has an editor of its own, so the same rule is checked there: \sum followed
    // by k must not become \sumk.
    clickTab(1);
    window->latexEnginePage()->insertLatex(QStringLiteral("\\sum"));
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("k"));
    EXPECT_EQ(window->latexEnginePage()->latexSource(), QStringLiteral("\\sum k"));
}

// An office edit opens a second window: what the one results window inserts
// goes to the window that last opened it, not to every window.
TEST_F(EquationEditorWindowTest, RecognitionResultsGoToTheWindowThatShowedThem)
{
    auto other = std::make_unique<EquationEditorWindow>();
    other->show();
    const auto textOf = [](EquationEditorWindow &w) { return w.latexInstantPage()->textEdit()->toPlainText(); };

    // Showing the results for a window makes it the target. The text controller's signal follows
    // the same choice, although the formula controller was the one asked.
    FormulaOcrController::instance().showHistory(other.get());
    ASSERT_NE(ocrResultListDialog(), nullptr);
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("x^2"));
    emit TextOcrController::instance().insertTextRequested(QStringLiteral("w"));
    EXPECT_EQ(textOf(*other), QStringLiteral("x^2\\text{w}"));
    EXPECT_EQ(latexText(), QString());

    // The target changes with the next showing; the other window must keep exactly what it had.
    FormulaOcrController::instance().showHistory(window.get());
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("y"));
    EXPECT_EQ(latexText(), QStringLiteral("y"));
    EXPECT_EQ(textOf(*other), QStringLiteral("x^2\\text{w}"));

    // Once that window is gone, the one left takes them again.
    FormulaOcrController::instance().showHistory(other.get());
    // Destroying the target must not leave insertions without a receiver or pointing at a dead
    // window: z goes behind the y already in the remaining one.
    other.reset();
    emit FormulaOcrController::instance().insertLatexRequested(QStringLiteral("z"));
    EXPECT_EQ(latexText(), QStringLiteral("yz"));
}

TEST_F(EquationEditorWindowTest, ClickingASymbolCandidateInsertsItsLatex)
{
    auto *symbols = window->findChild<SymbolRecognitionPanel *>();
    SymbolRecognitionRecord record;
    // Two candidates, with the second one clicked below, so code that always inserted the first
    // would fail.
    record.candidates = {QStringLiteral("\\beta"), QStringLiteral("\\alpha")};
    record.status = OcrTaskStatus::Done;
    symbols->results()->showRecord(record);
    QListView *list = symbols->results()->listView();
    // The rectangle of a row is valid only once the list is laid out, and a click sent earlier
    // would hit nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->visualRect(list->model()->index(1, 0)).isValid(); }));
    // The click goes to the viewport because visualRect is in its coordinates and item views take
    // their mouse events there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(latexText(), QStringLiteral("\\alpha "));
}

TEST_F(EquationEditorWindowTest, ToolBarStartsRecognitionWithTheWindowAsParent)
{
    const auto buttons = window->findChildren<EquationEditorToolBarButton *>();
    ASSERT_EQ(buttons.size(), 5);
    // The engines were never started here: each capture button says so in a
    // box over the window, and opens no overlay.
    for (int i : {0, 1}) {
        QString text;
        QWidget *boxParent = nullptr;
        // click() does not return while the modal box is open, so the check is queued beforehand
        // and runs inside the box's own event loop. Closing the box there lets click() return. The
        // text and parent are copied out because the box may be gone afterwards.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            boxParent = box->parentWidget();
            box->close();
        });
        buttons[i]->click();
        EXPECT_TRUE(text.contains(QStringLiteral("initializing"))) << text.toStdString();
        EXPECT_EQ(boxParent, window.get());
    }
    // The third button opens the results window. findChild finds it under this window, which shows
    // that the window was passed as the parent.
    buttons[2]->click();
    auto *results = window->findChild<OcrResultListDialog *>();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->currentTab(), 1);
    results->hide();
}

TEST_F(EquationEditorWindowTest, OfficeRecordsOpenInTheModeOfTheirVersion)
{
    struct Case
    {
        std::optional<int> version;
        EquationEditorMode mode;
    };
    // Versions 4 and 6 open the visual mode, 5 the engine and 3 the LaTeX mode. A record without a
    // version counts as LaTeX.
    const Case cases[] = {
        {6, EquationEditorMode::Visual},      {4, EquationEditorMode::Visual}, {5, EquationEditorMode::LaTeXEngine},
        {3, EquationEditorMode::LaTeX},       {std::nullopt, EquationEditorMode::LaTeX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.value_or(-1));
        // The last two cases expect the same \sqrt{2}, so the editor is emptied first; otherwise
        // text left by the case before could pass for a successful load.
        window->loadLatexEquation(QString());
        OvexIM::Node::Equation record;
        if (c.version)
            record.set_version(*c.version);
        record.set_latex("\\sqrt{2}");
        window->loadOfficeEquation(record);
        EXPECT_EQ(window->mode(), c.mode);
        EXPECT_EQ(window->findChild<EquationModeSwitchBar *>()->mode(), c.mode);
        // For the other modes the LaTeX page must stay empty: the record is opened in one page,
        // not copied to all.
        EXPECT_EQ(latexText(), c.mode == EquationEditorMode::LaTeX ? QStringLiteral("\\sqrt{2}") : QString());
    }

    window->loadLatexEquation(QStringLiteral("a+b"));
    EXPECT_EQ(window->mode(), EquationEditorMode::LaTeX);
    EXPECT_EQ(latexText(), QStringLiteral("a+b"));
    EXPECT_FALSE(window->isEditorEmpty());
}

TEST_F(EquationEditorWindowTest, TextsFollowTheInterfaceLanguage)
{
    // Reads the widgets anew at each call, so one lambda serves before, during and after the
    // change of language.
    auto texts = [&] {
        QStringList result{window->windowTitle(), window->findChild<QLabel *>()->text()};
        for (QPushButton *tab : window->findChildren<QPushButton *>(QStringLiteral("equationModeTab")))
            result << tab->text();
        result << window->findChildren<EquationEditorToolBarButton *>().first()->toolTip();
        return result;
    };
    const QStringList english = {"Tarvequillo", "Tarvequillo", "Express LaTeX", "LaTeX Engine", "Visual",
                                 "Text Recognition"};
    EXPECT_EQ(texts(), english);
    {
        // The translation lasts as long as this object. The signal is emitted by hand to make the
        // window set its texts again, and once more after the block, when the object is gone, to
        // bring the English ones back.
        ChineseTranslation translation;
        ASSERT_TRUE(translation.loaded());
        emit AppLocale::instance().uiLanguageChanged();
        EXPECT_EQ(texts(), (QStringList{"Tarvequillo", "Tarvequillo", QStringLiteral("LaTeX 即时渲染"),
                                        QStringLiteral("LaTeX 标准渲染"), QStringLiteral("可视化模式"),
                                        QStringLiteral("文字识别")}));
    }
    emit AppLocale::instance().uiLanguageChanged();
    EXPECT_EQ(texts(), english);
}

} // namespace

// The LaTeX palette inserts at the editor's caret and leaves the editor focused.
TEST_F(EquationEditorWindowTest, LatexPaletteSnippetsGoToTheCaret)
{
    auto *palette = window->findChild<TemplateContainerPanel *>();
    // A widget has the keyboard focus only while its window is the active one, so without this
    // every hasFocus check below could fail.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QPlainTextEdit *editor = window->latexInstantPage()->textEdit();
    EXPECT_TRUE(editor->hasFocus()); // the window opens with the caret in the editor
    editor->setPlainText(QStringLiteral("x=y"));
    editor->setFocus();
    QTextCursor caret = editor->textCursor();
    // Between = and y, so a snippet put at the start or the end of the text would show up as a
    // wrong result.
    caret.setPosition(2);
    editor->setTextCursor(caret);

    QToolButton *matrix = nullptr;
    for (QToolButton *tab : palette->findChildren<QToolButton *>(QStringLiteral("templateCategoryTab"))) {
        if (tab->text() == QLatin1String("Matrix"))
            matrix = tab;
    }
    ASSERT_TRUE(matrix);
    QTest::mouseClick(matrix, Qt::LeftButton);
    // Finds a button by its tool tip, or by position when the tool tip is empty, and gives null
    // when neither matches. The buttons are looked up at each call, so a tab click or search in
    // between is taken into account.
    const auto button = [palette](const QString &toolTipOrIndex, int index) {
        const auto buttons = palette->findChildren<QToolButton *>(QStringLiteral("latexTemplateButton"));
        for (QToolButton *b : buttons) {
            if (!toolTipOrIndex.isEmpty() && b->toolTip() == toolTipOrIndex)
                return b;
        }
        return toolTipOrIndex.isEmpty() && index < buttons.size() ? buttons.at(index) : nullptr;
    };
    // The first of "Matrices with Brackets", after the 8 empty matrices.
    QToolButton *pmatrix = button(QString(), 8);
    ASSERT_TRUE(pmatrix);
    QTest::mouseClick(pmatrix, Qt::LeftButton);
    const QString matrixSnippet = QStringLiteral("\\begin{pmatrix} {} & {} \\\\ {} & {} \\end{pmatrix} ");
    // The snippet ends in a space and lands between x= and y. The editor must still have the focus
    // after the click, so that typing goes on where the snippet ended.
    EXPECT_EQ(latexText(), QStringLiteral("x=") + matrixSnippet + QStringLiteral("y"));
    EXPECT_TRUE(editor->hasFocus());

    auto *search = palette->findChild<QLineEdit *>();
    ASSERT_TRUE(search);
    search->setText(QStringLiteral("arrow"));
    QToolButton *right = button(QStringLiteral("Right Arrow"), 0);
    ASSERT_TRUE(right);
    QTest::mouseClick(right, Qt::LeftButton);
    // The arrow stands behind the matrix because the caret moved past the first snippet and the
    // search did not disturb it.
    EXPECT_EQ(latexText(), QStringLiteral("x=") + matrixSnippet + QStringLiteral("\\rightarrow y"));

    // In the engine mode the snippet goes into the engine page's source.
    clickTab(1);
    QTest::mouseClick(button(QStringLiteral("Right Arrow"), 0), Qt::LeftButton);
    EXPECT_TRUE(window->latexEnginePage()->latexSource().endsWith(QStringLiteral("\\rightarrow ")));
}

// The mode tabs take no focus, and the template library beside the pages is
// the same in every mode: coming back to a LaTeX page puts the focus where it
// was on that page, not where it was left on the other one.
TEST_F(EquationEditorWindowTest, FocusStartsInTheLatexEditorAndComesBackToWhereItWas)
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The first visit to the engine's page puts the focus in its body, not
    // in the first combo box of its tool bar.
    clickTab(1);
    {
        QWidget *focused = QApplication::focusWidget();
        QWidget *body = window->latexEnginePage()
                            ->findChild<QWidget *>(QStringLiteral("latexEngineBodyEditor"))
                            ->findChild<QPlainTextEdit *>();
        EXPECT_EQ(focused, body) << (focused ? focused->objectName().toStdString() : "no focus");
    }
    // Visiting the visual mode builds its palette, which the lookups below need; ending on 0
    // leaves the LaTeX page showing.
    for (const int mode : {2, 0})
        clickTab(mode);
    QWidget *latexEditor = window->latexInstantPage()->textEdit();
    QWidget *latexPageCombo = window->latexInstantPage()->findChild<QWidget *>(QStringLiteral("equationPreviewCombo"));
    QWidget *engineBody = window->latexEnginePage()
                              ->findChild<QWidget *>(QStringLiteral("latexEngineBodyEditor"))
                              ->findChild<QPlainTextEdit *>();
    QWidget *templateSearch = window->findChild<EquationTemplatePanel *>()->findChild<QLineEdit *>();
    QWidget *visualPaletteButton = window->findChild<VisualTemplateContainerPanel *>()->findChild<QToolButton *>(
        QStringLiteral("visualTemplateGroupButton"));
    ASSERT_TRUE(latexPageCombo && engineBody && templateSearch && visualPaletteButton);

    // Each case puts the focus on one page, moves to another page, puts the focus somewhere else
    // there, and then comes back.
    const struct {
        int page;
        QWidget *focusOnPage;
        int away;
        QWidget *focusAway;
    } cases[] = {
        {.page = 0, .focusOnPage = latexEditor, .away = 2, .focusAway = templateSearch},
        // A palette button is reached with Tab.
        {.page = 0, .focusOnPage = latexEditor, .away = 2, .focusAway = visualPaletteButton},
        {.page = 0, .focusOnPage = latexEditor, .away = 1, .focusAway = templateSearch},
        {.page = 0, .focusOnPage = latexPageCombo, .away = 2, .focusAway = templateSearch},
        {.page = 1, .focusOnPage = engineBody, .away = 0, .focusAway = templateSearch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " after page " << c.away << " with "
                                          << c.focusAway->metaObject()->className());
        clickTab(c.page);
        c.focusOnPage->setFocus(Qt::MouseFocusReason);
        clickTab(c.away);
        QTest::qWait(20); // the visual page focuses its editor a turn later
        // Set after the wait, or the visual page's own late focus would take it away again and the
        // case would test nothing.
        c.focusAway->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.focusAway->hasFocus());
        // The click itself moves no focus, so the page has to restore it. The template search
        // stays visible in every mode and would simply keep the focus, while the visual palette's
        // button is hidden by the change; both ways must end at the widget remembered for the
        // page.
        clickTab(c.page);
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused, c.focusOnPage) << (focused ? focused->metaObject()->className() : "no focus");
    }
}
