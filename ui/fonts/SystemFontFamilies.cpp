/*
 * Builds a sorted list of family names, headed by a label for "no family", and the maps between
 * list entries and families. The constructor fills the list and both maps from the same names, so
 * they agree.
 */
#include "ui/fonts/SystemFontFamilies.h"

#include <QCollator>
#include <QFontDatabase>
#include <QLocale>

#include <algorithm>

void sortFontNames(QStringList& names) {
    // The C locale has no collation of its own (no numeric mode, no case folding).
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare as equal, and the stable sort keeps their incoming
    // order.
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

SystemFontFamilies::SystemFontFamilies(const QStringList& installedFamilies)
    : noFamilyLabel(QStringLiteral("Unknow")) {
    QStringList names;
    for (const QString& family : installedFamilies) {
        if (family.isEmpty() || family.startsWith(QLatin1Char('@')) || names.contains(family)) continue;
        names << family;
    }
    sortFontNames(names);
    // The label is added after sorting so that it stays first.
    families << noFamilyLabel << names;
    familyByEntry.insert(noFamilyLabel, QString());
    entryByFamily.insert(QString(), noFamilyLabel);
    for (const QString& family : names) {
        familyByEntry.insert(family, family);
        entryByFamily.insert(family, family);
    }
}

const SystemFontFamilies& SystemFontFamilies::instance() {
    static const SystemFontFamilies families(QFontDatabase::families());
    return families;
}

QString SystemFontFamilies::displayNameFor(const QString& family) const {
    if (family.isEmpty()) return noFamilyLabel;
    // A family that is not installed is shown under its own name, while familyFor gives an empty
    // string for an unknown entry.
    return entryByFamily.value(family, family);
}

QString SystemFontFamilies::familyFor(const QString& entry) const { return familyByEntry.value(entry); }
