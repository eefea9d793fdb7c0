#pragma once

#include <QString>
#include <QStringList>

// Where the typesetting engine's resources live: the folder named by an
// environment variable when it exists, else the first existing candidate
// below the executable's folder, else a fallback set at build time.
// Every result is an absolute path, or empty when nothing exists.
QString findLatexFolder(const char *environmentVariable, const QStringList &candidates,
                        const QString &executableFolder, const QString &fallback);

QString latexResourceDir();
QString latexFontconfigDir();
