// The tab bar with its search, the container's height and the keyboard.

#include "PaletteTestSupport.h"
#include "cmake/TqQtWait.h"
#include "ui/AutoHideScrollArea.h"
#include "ui/TarvequilloSearchField.h"
#include "templates/LatexTemplateButton.h"
#include "templates/TemplateCategoryTabBar.h"
#include "templates/TemplateContainerPanel.h"
#include "templates/TemplateGroupListView.h"
#include "templates/TemplateGroupPanel.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tab's label as drawn below its icon by a copy of the tab `extra`
// pixels wider, from `shift` pixels right of where a centred label moves.
QImage tabLabel(const QToolButton *tab, int extra, int shift = 0)
{
    QToolButton copy;
    copy.setToolButtonStyle(tab->toolButtonStyle());
    copy.setIcon(tab->icon());
    copy.setIconSize(tab->iconSize());
    copy.setStyleSheet(tab->styleSheet());
    copy.setFont(tab->font());
    copy.setText(tab->text());
    copy.setFixedSize(tab->width() + extra, tab->height());
    copy.ensurePolished();
    QImage image(copy.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    copy.render(&image);
    return image.copy(extra / 2 + shift, 52, tab->width(), tab->height() - 52);
}

// A label the style did not cut short looks the same on a wider tab (centring
// may round to the next pixel).
bool drawnWhole(const QToolButton *tab)
{
    const QImage label = tabLabel(tab, 0);
    for (int shift : {0, -1, 1}) {
        if (label == tabLabel(tab, 40, shift))
            return true;
    }
    return false;
}

// The palette over an editor, as the main window shows them.
class PaletteWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&window);
        palette = new TemplateContainerPanel(&window);
        editor = new QPlainTextEdit(&window);
        layout->addWidget(palette);
        layout->addWidget(editor);
        tabBar = palette->findChild<TemplateCategoryTabBar *>();
        search = palette->findChild<TarvequilloSearchField *>();
        list = palette->findChild<TemplateGroupListView *>();
        toolBar = palette->findChild<QFrame *>(QStringLiteral("templateToolBar"));
        tabs = palette->findChildren<QToolButton *>(QStringLiteral("templateCategoryTab"));
        for (auto *area : palette->findChildren<AutoHideScrollArea *>())
            (area->widget() == list ? contentArea : tabArea) = area;
        ASSERT_TRUE(tabBar && search && list && toolBar && contentArea && tabArea);
        ASSERT_EQ(tabs.size(), 12);
    }

    void showWide(int width = 1400)
    {
        window.resize(width, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    int panelCount() const { return list->findChildren<TemplateGroupPanel *>(Qt::FindDirectChildrenOnly).size(); }
    QWidget *focused() const { return QApplication::focusWidget(); }

    QWidget window;
    QVBoxLayout *layout = nullptr;
    TemplateContainerPanel *palette = nullptr;
    QPlainTextEdit *editor = nullptr;
    TemplateCategoryTabBar *tabBar = nullptr;
    TarvequilloSearchField *search = nullptr;
    TemplateGroupListView *list = nullptr;
    QFrame *toolBar = nullptr;
    AutoHideScrollArea *contentArea = nullptr;
    AutoHideScrollArea *tabArea = nullptr;
    QList<QToolButton *> tabs;
};

} // namespace

TEST_F(PaletteWindow, OpensOnSymbolWithTheToolBarsHeight)
{
    EXPECT_TRUE(tabs[0]->isChecked());
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(panelCount(), 4);
    EXPECT_EQ(list->buttons().size(), 106);
    showWide();
    const int strip = tabArea->widget()->height();
    EXPECT_EQ(strip, tabs[0]->height());
    for (QToolButton *tab : tabs)
        EXPECT_TRUE(drawnWhole(tab)) << qPrintable(tab->text());
    EXPECT_EQ(toolBar->height(), qMax(strip, 68));
    EXPECT_EQ(tabBar->preferredHeight(), toolBar->height() + 136);
    EXPECT_EQ(palette->preferredHeight(), tabBar->preferredHeight());
    EXPECT_EQ(palette->height(), palette->preferredHeight());

    // Tabs are at least 56 wide; a longer label widens its tab, with the two
    // pixels beyond its padding that keep the style from eliding it.
    for (QToolButton *tab : tabs) {
        const int label = tab->fontMetrics().horizontalAdvance(tab->text());
        EXPECT_EQ(tab->width(), qMax(56, label + 10)) << qPrintable(tab->text());
    }
    EXPECT_GT(tabs[5]->width(), 56); // "Large Operator"
    EXPECT_EQ(tabs[9]->text(), QStringLiteral("Limit && Log")); // shown as "Limit & Log", no shortcut

    // A short row keeps its own width and fills the viewport's height.
    tabs[1]->click();
    TQ_TRY_COMPARE(list->height(), contentArea->viewport()->height());
    EXPECT_EQ(list->width(), list->sizeHint().width());
}

TEST_F(PaletteWindow, SearchAndTabClicks)
{
    QSignalSpy index(tabBar, &TemplateCategoryTabBar::currentIndexChanged);
    QSignalSpy typed(search, &TarvequilloSearchField::textChanged);
    QTest::keyClicks(search, QStringLiteral("arrow"));
    EXPECT_EQ(panelCount(), 1);
    EXPECT_EQ(list->buttons().size(), 12); // the eight named arrows and four \\x...arrow commands
    search->setText(QStringLiteral("   "));
    EXPECT_EQ(panelCount(), 4); // blanks: the category again
    search->setText(QStringLiteral("a"));
    EXPECT_EQ(list->buttons().size(), 172);

    contentArea->horizontalScrollBar()->setValue(200);
    typed.clear();
    tabs[6]->click(); // Bracket, during a search
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(typed.isEmpty()); // cleared without a second search
    EXPECT_EQ(panelCount(), 3);
    EXPECT_EQ(contentArea->horizontalScrollBar()->value(), 0);
    tabs[6]->click(); // the checked tab rebuilds and signals again
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0][0].toInt(), 6);
    EXPECT_EQ(index[1][0].toInt(), 6);
    EXPECT_TRUE(tabs[6]->styleSheet().contains(QLatin1String("#017aff")));
    EXPECT_TRUE(tabs[0]->styleSheet().contains(QLatin1String("#8e8e93")));
}

TEST_F(PaletteWindow, HeightFollowsTheScrollingTabStrip)
{
    QSignalSpy heights(palette, &TemplateContainerPanel::preferredHeightChanged);
    showWide();
    const int strip = tabArea->widget()->height();
    const int wide = palette->preferredHeight();
    EXPECT_EQ(wide, qMax(strip, 68) + 136);
    const qsizetype before = heights.size();

    // Too narrow for the 12 tabs even with two-line labels: the strip scrolls
    // and its scroll bar adds 11.
    window.resize(500, 500);
    TQ_TRY_VERIFY(tabArea->widget()->height() > strip);
    const int twoLineStrip = tabArea->widget()->height();
    TQ_TRY_COMPARE(palette->preferredHeight(), toolBar->height() + 136);
    EXPECT_GE(toolBar->height(), qMax(twoLineStrip, 68));
    EXPECT_EQ(palette->height(), palette->preferredHeight());
    EXPECT_GT(heights.size(), before);
    const qsizetype narrow = heights.size();

    // A resize that changes nothing sends nothing.
    window.resize(520, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(heights.size(), narrow);
    window.resize(1400, 500);
    TQ_TRY_COMPARE(palette->preferredHeight(), wide);
    EXPECT_EQ(tabArea->widget()->height(), strip);
}

// At the width the main window gives the palette, every tab shows: long
// labels take two lines rather than push the last tabs out of sight.
TEST_F(PaletteWindow, EveryTabShowsAtTheWindowsPaletteWidth)
{
    showWide(780);
    const QRect viewport = tabArea->viewport()->rect();
    TQ_TRY_VERIFY(tabArea->widget()->width() <= viewport.width());
    for (QToolButton *tab : tabs) {
        const QRect shown(tab->mapTo(tabArea->viewport(), QPoint()), tab->size());
        EXPECT_TRUE(viewport.contains(shown)) << qPrintable(tab->text());
    }
    EXPECT_EQ(tabs[5]->text(), QStringLiteral("Large\nOperator"));
    EXPECT_EQ(tabs[11]->text(), QStringLiteral("Matrix"));
    // No label is cut short ("Op…or"): each looks as it does on a wide tab.
    for (QToolButton *tab : tabs)
        EXPECT_TRUE(drawnWhole(tab)) << qPrintable(tab->text());
}

TEST_F(PaletteWindow, TabsFollowTheLanguage)
{
    showWide();
    tabs[3]->click();
    const int before = tabs[5]->width();
    {
        ChineseInterface chinese;
        ASSERT_TRUE(chinese.loaded);
        EXPECT_EQ(tabs[5]->text(), QStringLiteral("大型算子"));
        EXPECT_EQ(tabs[9]->text(), QStringLiteral("极限和 Log"));
        EXPECT_NE(tabs[5]->width(), before);
        EXPECT_TRUE(tabs[3]->styleSheet().contains(QLatin1String("#017aff")));
        // Search still finds the English names.
        search->setText(QStringLiteral("arrow"));
        EXPECT_EQ(list->buttons().size(), 12);
    }
    EXPECT_EQ(tabs[5]->text(), QStringLiteral("Large Operator"));
    EXPECT_EQ(tabs[5]->width(), before);
    EXPECT_EQ(tabArea->widget()->width(), [&] {
        int sum = 0;
        for (QToolButton *tab : tabs)
            sum += tab->width();
        return sum;
    }());
}

TEST_F(PaletteWindow, MouseClicksLeaveTheEditorFocused)
{
    showWide();
    editor->setPlainText(QStringLiteral("ab"));
    editor->setFocus();
    QTextCursor caret = editor->textCursor();
    caret.setPosition(1);
    editor->setTextCursor(caret);
    ASSERT_TRUE(editor->hasFocus());

    QSignalSpy inserted(palette, &TemplateContainerPanel::latexInsertRequested);
    QTest::mouseClick(tabs[11], Qt::LeftButton);
    QTest::mouseClick(list->buttons().at(8), Qt::LeftButton);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][0].toString(), QStringLiteral("\\begin{pmatrix} {} & {} \\\\ {} & {} \\end{pmatrix} "));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->textCursor().position(), 1);
    for (QWidget *w : palette->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w)) {
            EXPECT_FALSE(w->focusPolicy() & Qt::ClickFocus) << qPrintable(w->objectName());
        }
    }
}

TEST_F(PaletteWindow, TabGoesFromSearchToTabsToButtons)
{
    showWide();
    tabs[2]->click();
    TQ_TRY_VERIFY(list->buttons().first()->isVisible()); // new panels show from the event loop
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), tabs[2]);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), list->buttons().first());
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), editor); // one stop per group
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), list->buttons().first());
}

TEST_F(PaletteWindow, ArrowsOnTabsSwitchTheCategory)
{
    showWide();
    QSignalSpy index(tabBar, &TemplateCategoryTabBar::currentIndexChanged);
    tabs[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tabs[0], Qt::Key_Right);
    EXPECT_EQ(focused(), tabs[1]);
    EXPECT_TRUE(tabs[1]->isChecked());
    EXPECT_EQ(list->buttons().size(), 2);
    QTest::keyClick(tabs[1], Qt::Key_Left);
    QTest::keyClick(tabs[0], Qt::Key_Left); // the first tab stays
    EXPECT_EQ(focused(), tabs[0]);
    EXPECT_EQ(list->buttons().size(), 106);
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0][0].toInt(), 1);
    EXPECT_EQ(index[1][0].toInt(), 0);
    EXPECT_EQ(tabs[1]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(tabs[0]->focusPolicy(), Qt::TabFocus);
}

TEST_F(PaletteWindow, ArrowsMoveBetweenButtonsAndPanels)
{
    showWide(600);
    tabs[0]->click(); // Symbol: panels of 28, 16, 6 and 4 columns
    const QList<TemplateGroupPanel *> panels = list->findChildren<TemplateGroupPanel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 4);
    ASSERT_TRUE(list->focusFirstButton());
    struct Step {
        Qt::Key key;
        int panel, row, column;
    };
    const Step steps[] = {
        {Qt::Key_Right, 0, 0, 1}, {Qt::Key_Down, 0, 1, 1},  {Qt::Key_Down, 0, 1, 1}, {Qt::Key_Up, 0, 0, 1},
        {Qt::Key_Left, 0, 0, 0},  {Qt::Key_Left, 0, 0, 0},
    };
    for (const Step &s : steps) {
        QTest::keyClick(focused(), s.key);
        EXPECT_EQ(focused(), panels[s.panel]->buttonAt(s.row, s.column)) << s.key;
    }
    // On from the end of a row into the next panel, and back.
    panels[0]->buttonAt(1, 27)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Right);
    EXPECT_EQ(focused(), panels[1]->buttonAt(1, 0));
    // Scrolled into view.
    const QRect shown(contentArea->viewport()->mapToGlobal(QPoint(0, 0)), contentArea->viewport()->size());
    const QRect button(focused()->mapToGlobal(QPoint(0, 0)), focused()->size());
    EXPECT_TRUE(shown.contains(button));
    QTest::keyClick(focused(), Qt::Key_Left);
    EXPECT_EQ(focused(), panels[0]->buttonAt(1, 27));
    // Tab comes back to where the focus was.
    QWidget *last = focused();
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(focused(), editor);
    QTest::keyClick(editor, Qt::Key_Backtab);
    EXPECT_EQ(focused(), last);

    // Down into a shorter second row takes its last button.
    tabs[6]->click(); // Bracket: "Single Bracket" has 9 and 8
    const QList<TemplateGroupPanel *> brackets = list->findChildren<TemplateGroupPanel *>(Qt::FindDirectChildrenOnly);
    brackets[2]->buttonAt(0, 8)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(focused(), brackets[2]->buttonAt(1, 7));
}

TEST_F(PaletteWindow, KeyboardReachesAndInsertsSearchResults)
{
    showWide();
    QSignalSpy inserted(palette, &TemplateContainerPanel::latexInsertRequested);
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(search, QStringLiteral("arrow"));
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(focused(), list->buttons().first());
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(focused(), Qt::Key_Space);
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted[0][0].toString(), QStringLiteral("\\rightarrow "));
    EXPECT_EQ(inserted[1][0].toString(), QStringLiteral("\\rightarrow "));

    // No result: Down stays in the field.
    search->setFocus(Qt::TabFocusReason);
    search->setText(QStringLiteral("zzz"));
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(focused(), search);
    ASSERT_NE(list->findChild<QLabel *>(QStringLiteral("templateNoResults")), nullptr);
}
