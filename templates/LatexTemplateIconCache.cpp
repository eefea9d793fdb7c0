#include "templates/LatexTemplateIconCache.h"

#include "ui/AssetIcons.h"

#include <QHash>
#include <QWidget>

QIcon cachedLatexTemplateIcon(const QString &iconId, const QWidget *widget)
{
    // GUI thread only, as every palette widget.
    static QHash<QPair<QString, qreal>, QIcon> icons;
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QPair<QString, qreal> key(iconId, ratio);
    auto found = icons.constFind(key);
    if (found != icons.constEnd())
        return *found;
    const QIcon icon = latexTemplateIcon(iconId, widget);
    icons.insert(key, icon);
    return icon;
}
