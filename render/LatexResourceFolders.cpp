/*
 * Resolves the two folders by trying places in order and taking the first that is an existing
 * directory. latexResourceDir and latexFontconfigDir supply their own variable, candidates and
 * build-time fallback; findLatexFolder passes each place through existingDir. Nothing is cached,
 * so each call reads the environment and the disk again.
 */
#include "render/LatexResourceFolders.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString existingDir(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : QString();
}

QString buildFallback(const char *folder)
{
    return QString::fromUtf8(folder);
}

QString executableFolder()
{
    // Qt knows the folder only once an application object exists; before that the result is empty
    // and the candidates are skipped.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

QString findLatexFolder(const char *environmentVariable, const QStringList &candidates,
                        const QString &executableFolder, const QString &fallback)
{
    if (const QString fromEnv = existingDir(qEnvironmentVariable(environmentVariable)); !fromEnv.isEmpty())
        return fromEnv;
    // With an empty folder the candidate "/resource/latex/resource" would be looked up from the
    // root of the file system.
    if (!executableFolder.isEmpty()) {
        for (const QString &candidate : candidates) {
            if (const QString dir = existingDir(executableFolder + candidate); !dir.isEmpty())
                return dir;
        }
    }
    return existingDir(fallback);
}

QString latexResourceDir()
{
    return findLatexFolder("TARVEQUILLO_LATEX_RESOURCE_DIR",
                           {QStringLiteral("/../Resources/latex/resource"), QStringLiteral("/resource/latex/resource"),
                            QStringLiteral("/../resource/latex/resource")},
                           executableFolder(), buildFallback(TQ_LATEX_DEV_RESOURCE_DIR));
}

QString latexFontconfigDir()
{
    return findLatexFolder("TARVEQUILLO_LATEX_FONTCONFIG_DIR",
                           {QStringLiteral("/../Resources/latex/fontsConf"), QStringLiteral("/resource/latex/fontsConf"),
                            QStringLiteral("/../resource/latex/fontsConf")},
                           executableFolder(), buildFallback(TQ_LATEX_DEV_FONTCONFIG_DIR));
}
