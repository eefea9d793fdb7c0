#pragma once

#include <QString>
#include <QUrl>

// The product's pages shipped with the program (a user guide and the office
// plug-in's set-up, in English and Chinese), opened in the system's browser.
enum class ProductPage {
    OfficePlugin,
    UserGuide,
};

// The folder of the pages: beside the executable as installed or bundled,
// else the source tree's.
QString findProductPagesFolder(const QString &applicationFolder);

// The local page in the interface's language; empty when the page is missing.
QUrl productPageUrl(ProductPage page, bool chineseInterface, const QString &applicationFolder);
QUrl productPageUrl(ProductPage page, bool chineseInterface);
