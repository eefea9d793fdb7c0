#include "templates/LatexTemplateSearch.h"

#include <QCoreApplication>

const LatexTemplateCategory *latexTemplateCategoryAt(int index)
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kLatexTemplateCategoryCount))
        return nullptr;
    return latexTemplateCategories[index];
}

QList<LatexTemplateItem> searchLatexTemplates(const QString &text)
{
    QList<LatexTemplateItem> found;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return found;
    for (const LatexTemplateCategory *category : latexTemplateCategories) {
        if (!category)
            continue;
        for (qint64 s = 0; s < category->sectionCount; ++s) {
            const LatexTemplateSection *section = category->sections[s];
            if (!section)
                continue;
            for (qint64 i = 0; i < section->count; ++i) {
                const LatexTemplateItem &item = section->items[i];
                if (!item.name)
                    continue;
                // The English name matches too, so a search typed in English works in
                // every interface language.
                const QString name = QCoreApplication::translate("LatexTemplate", item.name);
                if (name.contains(wanted, Qt::CaseInsensitive)
                    || QLatin1String(item.name).contains(wanted, Qt::CaseInsensitive))
                    found.append(item);
            }
        }
    }
    return found;
}
