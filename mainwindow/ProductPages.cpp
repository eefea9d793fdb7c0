#include "mainwindow/ProductPages.h"

#include <QString>

namespace {

const QString kChineseSite = QStringLiteral("http://www.tarvequillo.cn");
const QString kInternationalSite = QStringLiteral("https://www.tarvequillo.com");

QString pagePath(ProductPage page)
{
    switch (page) {
    case ProductPage::OfficePlugin:
        return QStringLiteral("/office_plugin.html");
    case ProductPage::UserGuide:
        return QStringLiteral("/TarvequilloGuide/TarvequilloGuide.html");
    }
    return {};
}

} // namespace

QUrl productPageUrl(ProductPage page, bool chineseInterface)
{
    return QUrl((chineseInterface ? kChineseSite : kInternationalSite) + pagePath(page));
}
