#pragma once

#include <QString>

// Carries the rows of an earlier release's single template database into a
// new file of our schema. The old file is outside input: it is opened read
// only, checked, and only its rows are copied, by bound inserts; its triggers
// and views stay behind and it is never changed. Rows with an unknown mode,
// empty data or an oversized blob are skipped. The target appears whole or
// not at all. False (with the reason) when nothing was imported.
bool importLegacyTemplateDatabase(const QString &source, const QString &target, QString *problem);

inline constexpr qint64 kLegacyImageLimit = 8 * 1024 * 1024;
inline constexpr qint64 kLegacyDataLimit = 32 * 1024 * 1024;
