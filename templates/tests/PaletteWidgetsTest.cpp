// Buttons, group panels and the row of panels.

#include "PaletteTestSupport.h"
#include "templates/LatexTemplateButton.h"
#include "templates/LatexTemplateSearch.h"
#include "templates/TemplateGroupListView.h"
#include "templates/TemplateGroupPanel.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Walks the categories in table order and returns the first section whose title matches byte for
// byte, so a title used twice gives the earlier one. An unknown title gives nullptr.
const LatexTemplateSection *sectionTitled(const char *title)
{
    for (const LatexTemplateCategory *category : latexTemplateCategories) {
        for (qint64 s = 0; s < category->sectionCount; ++s) {
            if (qstrcmp(category->sections[s]->title, title) == 0)
                return category->sections[s];
        }
    }
    return nullptr;
}

// Direct children only, so the length of the list is the number of panels standing in the row
// itself.
QList<TemplateGroupPanel *> panelsOf(const TemplateGroupListView &view)
{
    return view.findChildren<TemplateGroupPanel *>(Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(TemplateGroupPanel, GridOfTwoRows)
{
    struct Case {
        const char *section;
        int columns;
        int width;
        int secondRow;
    };
    // The sizes follow from 48-pixel buttons at a step of 54, plus 6: 28 columns give 28 * 54 + 6
    // = 1518, 9 give 492 and 1 gives 60. The height is that of two rows, 2 * 54 + 6 = 114. Single
    // Bracket has an odd number of items, 9 + 8 = 17, so its last column has no lower button.
    const Case cases[] = {
        {"Basic Symbols", 28, 1518, 28},
        {"Single Bracket", 9, 492, 8},
        {"Default", 1, 60, 1}, // Fraction: two items, one above the other
    };
    for (const Case &c : cases) {
        TemplateGroupPanel panel;
        panel.setSection(sectionTitled(c.section));
        EXPECT_EQ(panel.columnCount(), c.columns) << c.section;
        EXPECT_EQ(panel.size(), QSize(c.width, 114)) << c.section;
        // buttonAt gives a null pointer for an empty cell, so this counts the filled cells of the
        // lower row.
        int second = 0;
        for (int column = 0; column < c.columns; ++column)
            second += panel.buttonAt(1, column) ? 1 : 0;
        EXPECT_EQ(second, c.secondRow) << c.section;
    }

    // One search match: one column, the second row empty.
    TemplateGroupPanel single;
    // A single item still gets the full two-row height, which keeps panels of different lengths
    // level in the row.
    single.setItems(searchLatexTemplates(QStringLiteral("Infinity")));
    EXPECT_EQ(single.size(), QSize(60, 114));
    ASSERT_TRUE(single.buttonAt(0, 0));
    EXPECT_FALSE(single.buttonAt(1, 0));
    EXPECT_EQ(single.buttonAt(0, 0)->toolTip(), QStringLiteral("Infinity"));
    EXPECT_EQ(single.buttonAt(0, 0)->size(), QSize(48, 48));
}

TEST(TemplateGroupPanel, ClickEmitsTheSnippetOfItsOwnItem)
{
    TemplateGroupPanel panel;
    // The eight named arrows come first, before the arrow commands of the operators.
    QList<LatexTemplateItem> items = searchLatexTemplates(QStringLiteral("arrow")).mid(0, 8);
    panel.setItems(items);
    // The panel keeps its own copy: the caller's list may go.
    items.clear();
    // The last item is clicked before an earlier one, so the snippets can match only if each
    // button answers with its own item and not with its place in the click order. The trailing
    // space belongs to the snippet.
    QSignalSpy clicked(&panel, &TemplateGroupPanel::templateClicked);
    panel.buttonAt(1, 3)->click(); // the eighth of eight: Left-Right Double Arrow
    panel.buttonAt(0, 1)->click();
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("\\Leftrightarrow "));
    EXPECT_EQ(clicked[1][0].toString(), QStringLiteral("\\rightarrow "));
}

TEST(TemplateGroupPanel, ToolTipsFollowTheLanguage)
{
    TemplateGroupPanel named;
    named.setSection(sectionTitled("Basic Symbols"));
    TemplateGroupPanel unnamed;
    unnamed.setSection(sectionTitled("Brackets"));
    {
        // Lives to the end of this block. Its destructor removes the translator and delivers the
        // language events, so the two checks after the block see the panels switched back.
        ChineseInterface chinese;
        ASSERT_TRUE(chinese.loaded);
        // The display names stay English in Chinese too; unnamed items stay empty.
        EXPECT_EQ(named.buttonAt(1, 27)->toolTip(), QStringLiteral("Diagonal Ellipsis"));
        EXPECT_EQ(unnamed.buttonAt(0, 0)->toolTip(), QString());
    }
    EXPECT_EQ(named.buttonAt(0, 0)->toolTip(), QStringLiteral("Plus Minus"));
    EXPECT_TRUE(unnamed.buttonAt(1, 3)->toolTip().isEmpty());
}

TEST(TemplateGroupListView, RowOfPanels)
{
    TemplateGroupListView view;
    view.showCategory(latexTemplateCategoryAt(7)); // Function
    // The widths come from the same rule as for a single panel: 3, 5 and 2 columns give 168, 276
    // and 114.
    QList<TemplateGroupPanel *> panels = panelsOf(view);
    ASSERT_EQ(panels.size(), 3);
    EXPECT_EQ(panels[0]->width(), 168);
    EXPECT_EQ(panels[1]->width(), 276);
    EXPECT_EQ(panels[2]->width(), 114);
    // The three widths add up to 558, and two gaps of 6 between the panels make 570.
    EXPECT_EQ(view.sizeHint(), QSize(570, 114));
    EXPECT_EQ(view.size(), QSize(570, 114));
    // Ten columns of two cells have room for 20 buttons, so one panel ends on an empty cell.
    EXPECT_EQ(view.buttons().size(), 19);

    // A search shows one panel; rebuilding removes the old panels at once.
    view.showItems(searchLatexTemplates(QStringLiteral("Right Arrow")));
    // Read with no event loop turn after the rebuild. Old panels that were only scheduled for
    // deletion would still be found as children here.
    EXPECT_EQ(panelsOf(view).size(), 1);
    EXPECT_EQ(view.sizeHint().height(), 114);

    // A search that finds nothing says so; no category shows nothing.
    view.showItems({});
    EXPECT_TRUE(panelsOf(view).isEmpty());
    auto *none = view.findChild<QLabel *>(QStringLiteral("templateNoResults"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("No results"));
    // The label has to count in the size hint, otherwise the message would get no width.
    EXPECT_GT(view.sizeHint().width(), 0);
    view.showCategory(nullptr);
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("templateNoResults")), nullptr);
    EXPECT_EQ(view.sizeHint(), QSize(0, 0));
    EXPECT_EQ(view.size(), QSize(0, 0));

    // The spy sits on the view, so the click must travel from the button through its panel to the
    // view's own signal. It also shows that panels built after the connection are wired up.
    QSignalSpy clicked(&view, &TemplateGroupListView::templateClicked);
    view.showCategory(latexTemplateCategoryAt(11)); // Matrix
    // buttons() numbers through the whole row: indexes 0 to 7 belong to the panels before this
    // section.
    view.buttons().at(8)->click();                  // the first of "Matrices with Brackets"
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("\\begin{pmatrix} {} & {} \\\\ {} & {} \\end{pmatrix} "));
}

// Six calls may produce only two signals. The first Enter turns the state on and the first Leave
// turns it off; the repeated events and the setHovered calls with the current value must stay
// silent.
TEST(LatexTemplateButton, HoverChangesAreSignalledOnce)
{
    LatexTemplateButton button;
    QSignalSpy changed(&button, &LatexTemplateButton::hoveredChanged);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    EXPECT_TRUE(button.property("hovered").toBool());
    button.setHovered(true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed[0][0].toBool());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QCoreApplication::sendEvent(&button, &leave);
    button.setHovered(false);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_FALSE(changed[1][0].toBool());
}

TEST(LatexTemplateButton, OutlineWhileHoveredOrFocused)
{
    QWidget window;
    // Keeps the focus away from the button, so that the first check sees it neither hovered nor
    // focused.
    auto *editor = new QLineEdit(&window); // takes the focus first
    auto *button = new LatexTemplateButton(&window);
    button->setGeometry(0, 30, 48, 48);
    window.resize(60, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editor->setFocus();
    // Samples the middle of the top pixel row, where the outline runs, and takes strong blue with
    // little red as outlined. Half of the grabbed image's own width is used, so the point holds on
    // scaled screens too.
    const auto outlined = [button] {
        const QImage image = button->grab().toImage();
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        return edge.blue() > 200 && edge.red() < 100;
    };
    EXPECT_FALSE(outlined());
    button->setHovered(true);
    EXPECT_TRUE(outlined());
    // Hovering ends before the focus arrives, so the last check can only pass because of the
    // focus.
    button->setHovered(false);
    // A widget reports hasFocus only in the active window, hence the activation and the wait
    // below.
    window.activateWindow();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([button] { return button->hasFocus(); }));
    EXPECT_TRUE(outlined());
}

TEST(LatexTemplateButton, EnterReturnAndSpaceClick)
{
    LatexTemplateButton button;
    QSignalSpy clicked(&button, &LatexTemplateButton::clicked);
    QTest::keyClick(&button, Qt::Key_Return);
    // The modifier makes this the Enter of the number pad, which Qt reports as a key of its own
    // beside Return.
    QTest::keyClick(&button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 3);
}
