// The Unicode symbol lookup: its table, sections, search and recent picks.
#include "vtoolbar_test_application.h"

#include "editor/frontend/UnicodeSymbolLookupDialog.h"
#include "editor/frontend/UnicodeSymbolTable.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace {

const QString recentKey = QStringLiteral("equationEditor/recentUnicodeCodes");

struct Section {
    QString title;
    QStringList symbols;
};

// The sections the popup shows now, read from its content layout (removed
// widgets wait for deferred deletion but are no longer in the layout).
std::vector<Section> sections(const UnicodeSymbolLookupDialog &popup)
{
    std::vector<Section> result;
    QLayout *layout = popup.contentWidget()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            result.push_back({label->text(), {}});
        } else if (widget && widget->layout() && !result.empty()) {
            for (int k = 0; k < widget->layout()->count(); ++k)
                if (auto *button = qobject_cast<QPushButton *>(widget->layout()->itemAt(k)->widget()))
                    result.back().symbols << button->text();
        }
    }
    return result;
}

class SymbolLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolbarTestApplication();
        QSettings(QStringLiteral("Tarvequillo"), QStringLiteral("Tarvequillo")).remove(recentKey);
    }
};

TEST(UnicodeSymbolTable, HoldsEveryCharacterOfTheBlocksOnce)
{
    const auto table = unicodeSymbolTable();
    ASSERT_EQ(table.size(), 2032u);
    std::array<int, 6> perCategory{};
    std::map<std::pair<int, std::string>, int> perHeading;
    QSet<QString> texts;
    for (const UnicodeSymbolEntry &entry : table) {
        ++perCategory[size_t(entry.category)];
        ++perHeading[{int(entry.category), entry.heading}];
        const QString text = QString::fromUtf8(entry.text);
        EXPECT_EQ(text.toUcs4().size(), 1) << entry.name;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 2032);
    EXPECT_EQ(perCategory, (std::array<int, 6>{512, 1056, 112, 96, 80, 176}));
    // A few headings across the categories, including names used in two of them.
    EXPECT_EQ((perHeading[{0, "Relations"}]), 166);
    EXPECT_EQ((perHeading[{5, "Relations"}]), 4);
    EXPECT_EQ((perHeading[{1, "Script symbols"}]), 93);
    EXPECT_EQ((perHeading[{1, "Sans-serif bold italic symbols"}]), 106);
    EXPECT_EQ((perHeading[{3, "Geometric shapes"}]), 88);
    EXPECT_EQ((perHeading[{4, "Lowercase Claudian letter"}]), 1);
    EXPECT_EQ(perHeading.size(), 102u);

    struct Row {
        const char *text;
        const char *name;
        int category;
        const char *heading;
    };
    const Row rows[] = {
        {"∀", "FOR ALL", 0, "Miscellaneous mathematical symbols"},
        {"∑", "N-ARY SUMMATION", 0, "N-ary operators"},
        {"∫", "INTEGRAL", 0, "Integrals"},
        {"𝐀", "MATHEMATICAL BOLD CAPITAL A", 1, "Bold symbols"},
        {"←", "LEFTWARDS ARROW", 2, "Simple arrows"},
        {"■", "BLACK SQUARE", 3, "Geometric shapes"},
        {"ℝ", "DOUBLE-STRUCK CAPITAL R", 4, "Letterlike Symbols"},
        {"⟦", "MATHEMATICAL LEFT WHITE SQUARE BRACKET", 5, "Mathematical brackets"},
    };
    for (const Row &row : rows) {
        const UnicodeSymbolEntry *entry = unicodeSymbolIndex(QString::fromUtf8(row.text));
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_STREQ(entry->name, row.name);
        EXPECT_EQ(int(entry->category), row.category);
        EXPECT_STREQ(entry->heading, row.heading);
    }
    // The reserved hole of the italic letters (U+1D455) is not a character of the table.
    EXPECT_EQ(unicodeSymbolIndex(QString::fromUcs4(U"\U0001D455", 1)), nullptr);
    EXPECT_EQ(unicodeSymbolIndex(QStringLiteral("a")), nullptr);
}

TEST_F(SymbolLookupTest, FreshPopupShowsTheOperatorSections)
{
    UnicodeSymbolLookupDialog popup;
    EXPECT_EQ(popup.size(), QSize(550, 360));
    EXPECT_EQ(popup.currentCategory(), 0);
    EXPECT_TRUE(popup.categoryButton(0)->styleSheet().contains(QStringLiteral("color: #017aff")));
    EXPECT_TRUE(popup.categoryButton(1)->styleSheet().contains(QStringLiteral("color: #000000")));
    const auto shown = sections(popup);
    ASSERT_EQ(shown.size(), 25u);
    const QStringList firstTitles = {QStringLiteral("Miscellaneous mathematical symbols"),
                                     QStringLiteral("Set membership"),
                                     QStringLiteral("Miscellaneous mathematical symbol"),
                                     QStringLiteral("N-ary operators"), QStringLiteral("Operators")};
    for (int i = 0; i < firstTitles.size(); ++i)
        EXPECT_EQ(shown[size_t(i)].title, firstTitles[i]);
    EXPECT_EQ(shown[0].symbols.size(), 14);
    // Code point order inside a section that gathers several ranges.
    EXPECT_EQ(shown[0].symbols.first(), QStringLiteral("∀"));
    EXPECT_EQ(shown[0].symbols.last(), QStringLiteral("⊿"));

    popup.selectCategory(5);
    EXPECT_TRUE(popup.categoryButton(5)->styleSheet().contains(QStringLiteral("color: #017aff")));
    EXPECT_TRUE(popup.categoryButton(0)->styleSheet().contains(QStringLiteral("color: #000000")));
    EXPECT_EQ(sections(popup).front().title, QStringLiteral("Miscellaneous symbols"));
}

// Every symbol button lies inside the scroll area's view in every category:
// a long heading at its large size once widened the content past the popup,
// and the flow put buttons beyond the right edge, where nothing scrolls to them.
TEST_F(SymbolLookupTest, EverySymbolButtonFitsTheViewWidth)
{
    UnicodeSymbolLookupDialog popup;
    popup.show();
    QWidget *view = popup.contentWidget()->parentWidget();
    ASSERT_NE(view, nullptr);
    for (int category = 0; category < unicodeSymbolCategoryCount; ++category) {
        popup.selectCategory(category);
        // The old section widgets go and the scroll area resizes its content
        // from the event loop.
        QTest::qWait(50);
        EXPECT_LE(popup.contentWidget()->width(), view->width()) << category;
        int buttons = 0;
        for (QPushButton *button : popup.contentWidget()->findChildren<QPushButton *>()) {
            if (button->isHidden())
                continue;
            ++buttons;
            const QRect inView(button->mapTo(view, QPoint(0, 0)), button->size());
            EXPECT_LE(inView.right(), view->width() - 1) << category << " " << qPrintable(button->toolTip());
        }
        EXPECT_GT(buttons, 0) << category;
    }
}

// A heading wider than the popup is cut short with "…" and tells the whole
// heading in its tooltip; one that fits has no tooltip. The label keeps the
// heading as its text either way.
TEST_F(SymbolLookupTest, LongHeadingsTellTheirWholeTextInATooltip)
{
    UnicodeSymbolLookupDialog popup;
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QWidget *view = popup.contentWidget()->parentWidget();
    int wide = 0;
    for (int category = 0; category < unicodeSymbolCategoryCount; ++category) {
        popup.selectCategory(category);
        QTest::qWait(50);
        EXPECT_LE(popup.contentWidget()->width(), view->width()) << category;
        for (QLabel *label : popup.contentWidget()->findChildren<QLabel *>()) {
            if (label->isHidden())
                continue;
            const bool cut = label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width();
            wide += cut;
            EXPECT_EQ(label->toolTip().toStdString(), cut ? label->text().toStdString() : std::string());
        }
    }
    // "Miscellaneous mathematical symbols" and others are wider than the popup.
    EXPECT_GT(wide, 0);
}

TEST_F(SymbolLookupTest, SearchMatchesNamesInAnyCase)
{
    UnicodeSymbolLookupDialog popup;
    int integrals = 0;
    for (const UnicodeSymbolEntry &entry : unicodeSymbolTable())
        integrals += QLatin1String(entry.name).contains(QLatin1String("INTEGRAL"));
    for (const QString &query : {QStringLiteral("integral"), QStringLiteral("InTeGrAl"), QStringLiteral("  INTEGRAL ")}) {
        popup.searchField()->setText(query);
        const auto shown = sections(popup);
        ASSERT_EQ(shown.size(), 1u) << qPrintable(query);
        EXPECT_EQ(shown[0].title, UnicodeSymbolLookupDialog::tr("Result"));
        EXPECT_EQ(shown[0].symbols.size(), integrals);
        EXPECT_TRUE(shown[0].symbols.contains(QStringLiteral("∫")));
        // Across categories: the large operator integrals of the others too.
        EXPECT_TRUE(shown[0].symbols.contains(QStringLiteral("⨋")));
    }
    popup.searchField()->setText(QStringLiteral("∫"));
    EXPECT_TRUE(sections(popup).empty());
    popup.searchField()->setText(QStringLiteral("no such name at all"));
    EXPECT_TRUE(sections(popup).empty());
    popup.searchField()->setText(QStringLiteral("   "));
    EXPECT_EQ(sections(popup).size(), 25u);
}

TEST_F(SymbolLookupTest, PicksAreRecordedOnceAndAtMostThirty)
{
    UnicodeSymbolLookupDialog popup;
    QSignalSpy picked(&popup, &UnicodeSymbolLookupDialog::symbolSelected);
    const auto table = unicodeSymbolTable();
    popup.pickSymbol(QString::fromUtf8(table[0].text));
    popup.pickSymbol(QString::fromUtf8(table[0].text));
    EXPECT_EQ(popup.recentSymbols().size(), 1);
    EXPECT_EQ(picked.count(), 2);

    // Text outside the table is still sent but not recorded.
    popup.pickSymbol(QStringLiteral("x"));
    EXPECT_EQ(picked.last().at(0).toString(), QStringLiteral("x"));
    EXPECT_EQ(popup.recentSymbols().size(), 1);

    for (size_t i = 1; i <= 30; ++i)
        popup.pickSymbol(QString::fromUtf8(table[i].text));
    const QStringList recent = popup.recentSymbols();
    ASSERT_EQ(recent.size(), 30);
    EXPECT_EQ(recent.first(), QString::fromUtf8(table[1].text));
    EXPECT_EQ(recent.last(), QString::fromUtf8(table[30].text));
    EXPECT_EQ(QSettings(QStringLiteral("Tarvequillo"), QStringLiteral("Tarvequillo")).value(recentKey).toStringList(),
              recent);

    // The Recent section heads the category view, oldest first, and not the search results.
    const auto shown = sections(popup);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].title, UnicodeSymbolLookupDialog::tr("Recent"));
    EXPECT_EQ(shown[0].symbols, recent);
    popup.searchField()->setText(QStringLiteral("summation"));
    EXPECT_EQ(sections(popup).front().title, UnicodeSymbolLookupDialog::tr("Result"));
}

TEST_F(SymbolLookupTest, RecentPicksSurviveInTheSettings)
{
    const QString bold = QString::fromUcs4(U"\U0001D400", 1); // outside the 16-bit range
    {
        UnicodeSymbolLookupDialog popup;
        QSignalSpy picked(&popup, &UnicodeSymbolLookupDialog::symbolSelected);
        popup.pickSymbol(bold);
        popup.pickSymbol(QStringLiteral("∫"));
        EXPECT_EQ(picked.at(0).at(0).toString(), bold);
    }
    // A stale string in the setting is kept but not shown.
    QSettings settings(QStringLiteral("Tarvequillo"), QStringLiteral("Tarvequillo"));
    settings.setValue(recentKey, QStringList{bold, QStringLiteral("zz"), QStringLiteral("∫")});
    UnicodeSymbolLookupDialog later;
    EXPECT_EQ(later.recentSymbols().size(), 3);
    const auto shown = sections(later);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].title, UnicodeSymbolLookupDialog::tr("Recent"));
    EXPECT_EQ(shown[0].symbols, (QStringList{bold, QStringLiteral("∫")}));
}

TEST(SymbolLookupPlacement, StaysInsideTheAvailableArea)
{
    const QRect area(0, 0, 1920, 1040);
    const QSize size(550, 360);
    struct Case {
        QPoint wanted;
        QPoint placed;
    };
    const Case cases[] = {
        {{100, 100}, {100, 100}},
        {{1800, 100}, {1370, 100}},
        {{100, 1000}, {100, 680}},
        {{-50, -20}, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnicodeSymbolLookupDialog::placeInside(c.wanted, size, area), c.placed) << c.wanted.x();
    // Larger than the area: the top-left corner wins.
    EXPECT_EQ(UnicodeSymbolLookupDialog::placeInside({300, 300}, size, QRect(10, 20, 400, 300)), QPoint(10, 20));
}

} // namespace
