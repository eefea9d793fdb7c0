/*
 * Appends the CJK families found on the system to a font's family list, behind those it already
 * names, so they serve only the glyphs the earlier ones lack.
 */
#include "ui/CjkFontFallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

QStringList installedSansCjkFamilies()
{
    static const char *const preferred[] = {
        "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
        "Droid Sans Fallback",
    };
    QStringList found;
    for (const char *family : preferred) {
        const QString name = QString::fromUtf8(family);
        if (QFontDatabase::hasFamily(name))
            found << name;
    }
    return found;
}

QFont withSansCjkFallback(QFont font)
{
    QStringList families = font.families();
    // An empty list is seeded with the font's own family, so the fallbacks land behind it.
    if (families.isEmpty())
        families << font.family();
    for (const QString &family : installedSansCjkFamilies()) {
        if (!families.contains(family))
            families << family;
    }
    font.setFamilies(families);
    return font;
}

void preferSansCjkFallback()
{
    QGuiApplication::setFont(withSansCjkFallback(QGuiApplication::font()));
}
