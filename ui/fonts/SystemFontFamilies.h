#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The installed font families the visual editor's font box offers, after an
// entry for "no family set".
class SystemFontFamilies {
public:
    // Built on first use; needs the application's font database.
    static const SystemFontFamilies& instance();

    // Drops empty and "@"-prefixed names and duplicates, then sorts.
    explicit SystemFontFamilies(const QStringList& installedFamilies);

    QString displayNameFor(const QString& family) const;
    QString familyFor(const QString& entry) const;

    QString noFamilyLabel;
    QStringList families;
    QHash<QString, QString> familyByEntry;
    QHash<QString, QString> entryByFamily;
};

// Sorts names as the font lists show them: the system locale's collation,
// numbers by value, case ignored.
void sortFontNames(QStringList& names);
