/*
 * Looks up palette categories by index and scans the static tables for a search text. The scan
 * walks categories, sections and items in table order and copies an item into the result when its
 * tab label, its own name or one of its LaTeX commands matches.
 */
#include "templates/LatexTemplateSearch.h"

#include <QCoreApplication>

const LatexTemplateCategory *latexTemplateCategoryAt(int index)
{
    // As unsigned, a negative index becomes a huge one, so a single comparison turns down both -1
    // and 12.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kLatexTemplateCategoryCount))
        return nullptr;
    return latexTemplateCategories[index];
}

namespace {

// A null `english` matches nothing, so items without a name are tested by tab label and command
// alone.
bool containsEither(const char *english, const char *context, const QString &wanted)
{
    return english
           && (QCoreApplication::translate(context, english).contains(wanted, Qt::CaseInsensitive)
               || QLatin1String(english).contains(wanted, Qt::CaseInsensitive));
}

// "int" finds \int, \iint and \oint; a leading backslash is the user's own.
bool commandMatches(const QString &latex, const QString &wanted)
{
    const QString name = wanted.startsWith(QLatin1Char('\\')) ? wanted.mid(1) : wanted;
    // A lone backslash leaves an empty name, which every command would contain.
    if (name.isEmpty())
        return false;
    // In "\frac{a}" the run of letters ends at "{", so "frac" is compared; "\{" has no letters and
    // is passed over.
    for (qsizetype i = latex.indexOf(QLatin1Char('\\')); i >= 0; i = latex.indexOf(QLatin1Char('\\'), i + 1)) {
        qsizetype end = i + 1;
        while (end < latex.size() && latex.at(end).isLetter())
            ++end;
        if (end > i + 1 && latex.mid(i + 1, end - i - 1).contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QList<LatexTemplateItem> searchLatexTemplates(const QString &text)
{
    QList<LatexTemplateItem> found;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return found;
    for (int c = 0; c < kLatexTemplateCategoryCount; ++c) {
        const LatexTemplateCategory *category = latexTemplateCategories[c];
        if (!category)
            continue;
        // Many items have no name of their own: their tab's label names them.
        // English matches too, so a search typed in English works in every
        // interface language.
        const bool tabMatches = containsEither(templateCategoryTabs[c].label, "TemplateCategoryTabBar", wanted);
        for (qint64 s = 0; s < category->sectionCount; ++s) {
            const LatexTemplateSection *section = category->sections[s];
            if (!section)
                continue;
            for (qint64 i = 0; i < section->count; ++i) {
                const LatexTemplateItem &item = section->items[i];
                if (tabMatches || containsEither(item.name, "LatexTemplate", wanted)
                    || commandMatches(item.latex, wanted))
                    found.append(item);
            }
        }
    }
    return found;
}
