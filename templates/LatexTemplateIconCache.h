#pragma once

#include <QIcon>

class QWidget;

// latexTemplateIcon, decoded once per icon id and device-pixel ratio for the
// whole run, the first time it is drawn: a palette rebuild then costs no PNG
// decoding, and icons never scrolled into view are never decoded. (The 3x set is
// larger than QPixmapCache's default budget, so that cache would not hold it.)
QIcon cachedLatexTemplateIcon(const QString &iconId, const QWidget *widget);
