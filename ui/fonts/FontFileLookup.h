#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <string>

// Finding font files on the machine. Every result, failures included, is
// cached for the life of the process; all functions may be called from any
// thread.

// The file of a font family (UTF-8 name, null = empty) as a UTF-8 path; empty when none.
std::string fontFilePathForFamily(const char* family);
// The file of the first Chinese fallback family that has one; empty when none does.
std::string cjkFallbackFontPath();
// True when all four Times New Roman faces have files.
bool isTimesNewRomanInstalled();
// Absolute path of the Tinos file that stands in for a Times New Roman face, or empty.
QString timesNewRomanSubstitutes(const QString& faceName);
// Path of an installed Times New Roman face file, or empty.
QString timesNewRomanFaceFile(const QString& faceName);
// A file of the font's family in its weight and slant, or empty.
QString fontFileByScanning(const QFont& font);

// The system's font folders, then the standard system-wide folder.
QStringList systemFontFolders();
// The folders where the product's own fonts may lie (existing ones, absolute, once each).
QStringList fontFolderSearchList();

namespace fontlookup {

// The search steps over explicit folders, for callers that know their folders.
QString substituteIn(const QString& faceName, const QStringList& folders);
QString timesFaceFileIn(const QString& faceName, const QStringList& folders);
// fontFolderSearchList's candidates for an executable folder (empty: none relative to it).
QStringList searchListFor(const QString& executableFolder, const QStringList& appDataFolders);
// True when a file's base name marks it as a Times New Roman face of that weight and slant.
bool isTimesFaceFile(const QString& filePath, int weight, bool italic);

}  // namespace fontlookup
