#include "templates/LatexTemplateIconCache.h"

#include "ui/AssetIcons.h"
#include "ui/DeferredIconEngine.h"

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
    // Decoded when first drawn: most of a palette's icons start out of view.
    const QIcon icon = DeferredIconEngine::icon([iconId, ratio] { return latexTemplateIconAtRatio(iconId, ratio); },
                                                latexTemplateIconPresent(iconId, ratio));
    icons.insert(key, icon);
    return icon;
}
