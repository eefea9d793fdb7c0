#pragma once

#include <QUrl>

// The product's online pages, opened in the system's browser. A Chinese
// interface reaches them on the Chinese site over plain HTTP, any other on
// the international site over HTTPS; the paths are the same on both.
enum class ProductPage {
    OfficePlugin,
    UserGuide,
};

QUrl productPageUrl(ProductPage page, bool chineseInterface);
