// The palette's static tables and its search.

#include "PaletteTestSupport.h"
#include "templates/LatexTemplateSearch.h"

#include <QSet>
#include <QStringList>

namespace {

// Keeps order and duplicates, so comparing two results also checks the order in which items come
// back.
QStringList iconIds(const QList<LatexTemplateItem> &items)
{
    QStringList ids;
    for (const LatexTemplateItem &item : items)
        ids << item.iconId;
    return ids;
}

// Flattens the tables in display order: category, then section, then item. The order check on
// neighbouring ids below relies on this.
QList<LatexTemplateItem> allItems()
{
    QList<LatexTemplateItem> items;
    for (int c = 0; c < kLatexTemplateCategoryCount; ++c) {
        const LatexTemplateCategory *category = latexTemplateCategoryAt(c);
        for (qint64 s = 0; s < category->sectionCount; ++s) {
            for (qint64 i = 0; i < category->sections[s]->count; ++i)
                items << category->sections[s]->items[i];
        }
    }
    return items;
}

} // namespace

TEST(LatexTemplateTables, CategoriesTabsAndSections)
{
    struct Row {
        const char *key;
        const char *label;
        QList<QPair<QString, int>> sections;
    };
    // One row per category, matched by index, so the order here has to follow the tables. The
    // section counts add up to the 229 items expected elsewhere: 106 for Symbol (56 + 31 + 11 + 8)
    // and 123 for the other eleven categories.
    const Row rows[] = {
        {"Symbol", "Symbol",
         {{"Basic Symbols", 56}, {"Lowercase Greek letters", 31}, {"Uppercase  Greek letters", 11},
          {"Letter-Like Symbols", 8}}},
        {"Fraction", "Fraction", {{"Default", 2}}},
        {"Script", "Script", {{"Default", 4}}},
        {"Radical", "Radical", {{"Default", 3}}},
        {"Integral", "Integral", {{"Integrals", 6}, {"Contour Integrals", 2}}},
        {"LargeOperator", "Large Operator", {{"Default", 14}}},
        {"Bracket", "Bracket", {{"Brackets", 8}, {"Brackets with Separators", 5}, {"Single Bracket", 17}}},
        {"Function", "Function",
         {{"Trigonometric Functions", 6}, {"Inverse Trigonometric Functions", 9},
          {"Hyperbolic Trigonometric Functions", 4}}},
        {"Accent", "Accent", {{"Default", 13}}},
        {"LimitAndLog", "Limit & Log", {{"Default", 8}}},
        {"Operator", "Operator", {{"Basic Operators", 5}, {"Operator Structures", 4}}},
        {"Matrix", "Matrix", {{"Empty Matrices", 8}, {"Matrices with Brackets", 5}}},
    };
    // The bound comes from the tables, not from this array, so adding a category needs a new row
    // here too, or the loop would read past the end.
    for (int c = 0; c < kLatexTemplateCategoryCount; ++c) {
        const Row &row = rows[c];
        const LatexTemplateCategory *category = latexTemplateCategoryAt(c);
        // Fatal, because the next lines dereference the pointer.
        ASSERT_TRUE(category);
        EXPECT_STREQ(category->name, row.key);
        // Tabs and categories are parallel arrays: the tab at an index has to carry the key of the
        // category at that index. Only the label may differ from the key, as in "Large Operator"
        // for LargeOperator.
        EXPECT_STREQ(templateCategoryTabs[c].iconName, row.key);
        EXPECT_STREQ(templateCategoryTabs[c].label, row.label);
        // Fatal as well, since the loop below uses one index for both section lists and takes its
        // bound from the expected one.
        ASSERT_EQ(category->sectionCount, row.sections.size()) << row.key;
        for (int s = 0; s < row.sections.size(); ++s) {
            EXPECT_EQ(QLatin1String(category->sections[s]->title), row.sections[s].first);
            EXPECT_EQ(category->sections[s]->count, row.sections[s].second) << category->sections[s]->title;
        }
    }
    // Both ends of the range are probed: -1 lies just before the first category and 12 just after
    // the last, which is 11.
    EXPECT_EQ(latexTemplateCategoryAt(-1), nullptr);
    EXPECT_EQ(latexTemplateCategoryAt(12), nullptr);
    EXPECT_EQ(latexTemplateCategoryAt(0), latexTemplateCategories[0]);
}

TEST(LatexTemplateTables, ItemsAreWellFormed)
{
    const QList<LatexTemplateItem> items = allItems();
    ASSERT_EQ(items.size(), 229);
    QSet<QString> ids;
    int named = 0;
    const LatexTemplateCategory *symbols = latexTemplateCategoryAt(0);
    for (const LatexTemplateItem &item : items) {
        // Tested before the insert, so a repeated id is reported at its second appearance. Lookups
        // by icon id, as in the next test, depend on ids being unique.
        EXPECT_FALSE(ids.contains(item.iconId)) << qPrintable(item.iconId);
        ids.insert(item.iconId);
        // Exactly one trailing space is required: "o " passes, while "o" and "o  " both fail. An
        // empty string fails too.
        EXPECT_TRUE(item.latex.endsWith(QLatin1Char(' ')) && !item.latex.endsWith(QLatin1String("  ")))
            << qPrintable(item.latex);
        if (item.name)
            ++named;
    }
    EXPECT_EQ(named, 106);
    int namedSymbols = 0;
    for (qint64 s = 0; s < symbols->sectionCount; ++s) {
        for (qint64 i = 0; i < symbols->sections[s]->count; ++i)
            namedSymbols += symbols->sections[s]->items[i].name ? 1 : 0;
    }
    // Symbol holds 106 items and 106 items are named in the whole palette, so the two counts
    // together prove that every Symbol item has a name and no item elsewhere does.
    EXPECT_EQ(namedSymbols, 106);
}

TEST(LatexTemplateTables, ItemsKeepTheirOddities)
{
    struct Case {
        const char *iconId;
        const char *latex;
        const char *name;
    };
    const Case cases[] = {
        {"symbol72", "o ", "Omicron"},
        {"symbol107", "\\Sigma ", "Sigma"},
        {"bracket04", "\\left< {} \\right> ", nullptr},
        {"bracket13", "\\left< {} | {} | {} \\right> ", nullptr},
        {"bracket30", "\\begin{cases} {} \\\\ {} \\end{cases} ", nullptr},
        {"operator07", "\\xleftarrow[]{} ", nullptr},
        {"function25", "\\max\\limits_{}{} ", nullptr},
        {"matrix09", "\\begin{pmatrix} {} & {} \\\\ {} & {} \\end{pmatrix} ", nullptr},
    };
    const QList<LatexTemplateItem> items = allItems();
    for (const Case &c : cases) {
        auto found = std::find_if(items.begin(), items.end(),
                                  [&](const LatexTemplateItem &item) { return item.iconId == QLatin1String(c.iconId); });
        // Has to stop the test when the id is missing, because the end iterator must not be
        // dereferenced below.
        ASSERT_NE(found, items.end()) << c.iconId;
        EXPECT_EQ(found->latex, QString::fromUtf8(c.latex)) << c.iconId;
        // EXPECT_STREQ accepts two null pointers as equal but not null against text, so the
        // nullptr rows really check that the item is unnamed.
        EXPECT_STREQ(found->name, c.name) << c.iconId;
    }
    // Display order is not icon-id order.
    const QStringList ids = iconIds(items);
    const qsizetype kappa = ids.indexOf(QStringLiteral("symbol69"));
    // Ids 103 to 105 sit between 69 and 71, so a position cannot be worked out from the number in
    // an id.
    EXPECT_EQ(ids.mid(kappa, 5), (QStringList{"symbol69", "symbol103", "symbol104", "symbol105", "symbol71"}));
    // The numbering has gaps, so the highest number in a group is not its item count.
    EXPECT_FALSE(ids.contains(QStringLiteral("radical02")));
    EXPECT_FALSE(ids.contains(QStringLiteral("symbol70")));
}

TEST(LatexTemplateSearch, FindsByNameTabLabelAndCommand)
{
    struct Case {
        QString text;
        QStringList ids;
    };
    // Ids are listed in the order the search has to return them. "SIGMA" shows that case is
    // ignored, and "  eta \t" that outer blanks are trimmed and that a match may lie inside a
    // longer word, since it finds six items. "\\oint" narrows the eight integrals to two. A lone
    // backslash finds nothing, although many items' LaTeX contains one.
    const QList<Case> cases = {
        // Names, and the command names of every item ("arrow" also finds \\xrightarrow).
        {"arrow", {"symbol43", "symbol44", "symbol45", "symbol46", "symbol47", "symbol48", "symbol49", "symbol50",
                   "operator06", "operator07", "operator08", "operator09"}},
        {"SIGMA", {"symbol76", "symbol77", "symbol107"}},
        {"  eta \t", {"symbol58", "symbol63", "symbol64", "symbol65", "symbol66", "symbol92"}},
        {"Infinity", {"symbol03"}},
        // Unnamed items are found by their tab's label and by their commands.
        {"integral", {"integrals01", "integrals02", "integrals03", "integrals04", "integrals05", "integrals06",
                      "integrals07", "integrals08"}},
        {"\\oint", {"integrals07", "integrals08"}},
        // Icon ids and section titles are not searched.
        {"Greek", {}},
        {"symbol01", {}},
        // Blank, or characters that would mean something to a pattern.
        {"", {}},
        {"   ", {}},
        {"(", {}},
        {"\\", {}},
        {"*", {}},
        {QString(32767, QLatin1Char('a')), {}},
    };
    // Only the first 20 characters go into the failure message, which matters for the query of
    // 32767 letters.
    for (const Case &c : cases)
        EXPECT_EQ(iconIds(searchLatexTemplates(c.text)), c.ids) << qPrintable(c.text.left(20));

    // The result's names point into the static tables and outlive the search.
    const QList<LatexTemplateItem> found = searchLatexTemplates(QStringLiteral("Right Arrow"));
    // The inner space counts as part of the query: "arrow" alone finds twelve items, this finds
    // two. The size check is fatal because the first result is read next.
    ASSERT_EQ(found.size(), 2);
    EXPECT_STREQ(found[0].name, "Right Arrow");
    EXPECT_EQ(found[0].latex, QStringLiteral("\\rightarrow "));
}

TEST(LatexTemplateSearch, EnglishNamesMatchInTheChineseInterface)
{
    // Stays in scope to the end of the test, so both searches run while the Chinese interface is
    // in force.
    ChineseInterface chinese;
    ASSERT_TRUE(chinese.loaded);
    // Twelve is the same number that "arrow" finds in the test above, so switching the language
    // loses no match.
    EXPECT_EQ(iconIds(searchLatexTemplates(QStringLiteral("arrow"))).size(), 12);
    EXPECT_EQ(iconIds(searchLatexTemplates(QStringLiteral("gimel"))), QStringList{QStringLiteral("symbol102")});
}
