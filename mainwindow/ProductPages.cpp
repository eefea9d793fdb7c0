/*
 * Builds the address of a local HTML page from the pages folder, a language folder and a file
 * name, and gives an empty URL unless that file exists.
 */
#include "mainwindow/ProductPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString pageFile(ProductPage page)
{
    switch (page) {
    case ProductPage::OfficePlugin:
        return QStringLiteral("office-plugin.html");
    case ProductPage::UserGuide:
        return QStringLiteral("user-guide.html");
    }
    // Reached for a value outside the enum; the path then ends at the language folder, which the
    // isFile check below turns into an empty URL.
    return {};
}

} // namespace

QString findProductPagesFolder(const QString &applicationFolder)
{
    const QString candidates[] = {
        applicationFolder + QStringLiteral("/../Resources/pages"),
        applicationFolder + QStringLiteral("/resource/pages"),
    };
    // The first existing folder wins. The fallback is returned untested, since productPageUrl
    // checks the file itself.
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(QStringLiteral(TQ_PRODUCT_PAGES_SOURCE_DIR));
}

QUrl productPageUrl(ProductPage page, bool chineseInterface, const QString &applicationFolder)
{
    const QString path = findProductPagesFolder(applicationFolder)
                         + (chineseInterface ? QStringLiteral("/zh_CN/") : QStringLiteral("/en/")) + pageFile(page);
    if (!QFileInfo(path).isFile())
        return {};
    return QUrl::fromLocalFile(path);
}

QUrl productPageUrl(ProductPage page, bool chineseInterface)
{
    return productPageUrl(page, chineseInterface, QCoreApplication::applicationDirPath());
}
