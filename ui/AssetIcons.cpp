/*
 * Turns an image name and a device pixel ratio into a pixmap or icon from the compiled asset
 * catalogue. One candidate path is built per scale suffix, and the first file that exists and
 * decodes wins; when none does, the result is null or empty rather than an error. The loaders by
 * name and those taking a path mapper share this suffix order, and both call
 * ensureCompiledResources() before they look up a path.
 */
#include "ui/AssetIcons.h"

#include "ui/CompiledResources.h"

#include <QFile>
#include <QWidget>

namespace {

const QString kRoot = QStringLiteral(":/assets/resource/Assets.xcassets/");

double widgetRatio(const QWidget *widget)
{
    return widget ? widget->devicePixelRatioF() : 1.0;
}

QPixmap loadIfPresent(const QString &path)
{
    // A mapper may answer with an empty path for a name it cannot place; that counts as a missing
    // file.
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    return QPixmap(path);
}

QString latexTemplatePath(const QString &name, const QString &suffix)
{
    return kRoot + QStringLiteral("latexTemplate/%1.imageset/%1%2.png").arg(name, suffix);
}

// One pixmap at the widget's ratio; the ratio is set on it above 1.
QIcon iconFromPixmap(QPixmap pixmap, double ratio)
{
    if (pixmap.isNull())
        return {};
    // A 48-pixel image at ratio 2 is then laid out 24 units wide.
    if (ratio > 1.0)
        pixmap.setDevicePixelRatio(ratio);
    QIcon icon;
    icon.addPixmap(pixmap);
    return icon;
}

QPixmap firstLoadable(const AssetPathMapper &mapper, const QString &name, double ratio)
{
    ensureCompiledResources();
    for (const QString &suffix : scaleSuffixesForRatio(ratio)) {
        QPixmap pixmap = loadIfPresent(mapper(name, suffix));
        if (!pixmap.isNull())
            return pixmap;
    }
    return {};
}

} // namespace

// Orders the suffixes by preference: ratio 2.0 starts at @2x, 2.5 at @3x and 1.25 at @1x. Each
// list holds all four, so the ratio decides which file is tried first, not which files are
// considered.
QStringList scaleSuffixesForRatio(double ratio)
{
    const QString x3 = QStringLiteral("@3x"), x2 = QStringLiteral("@2x"), x1 = QStringLiteral("@1x");
    if (ratio >= 2.5)
        return {x3, x2, x1, QString()};
    if (ratio >= 1.5)
        return {x2, x3, x1, QString()};
    return {x1, QString(), x2, x3};
}

QStringList assetNameCandidates(const QString &name)
{
    if (name == QLatin1String("copy"))
        return {QStringLiteral("copy_Normal"), QStringLiteral("copy")};
    if (name == QLatin1String("plus3"))
        return {QStringLiteral("plus2"), QStringLiteral("plus3")};
    return {name};
}

QPixmap loadAssetPixmap(const QString &name, double ratio)
{
    ensureCompiledResources();
    const QStringList suffixes = scaleSuffixesForRatio(ratio);
    // The file name outranks the scale: every suffix of one candidate is tried before the next
    // candidate.
    for (const QString &file : assetNameCandidates(name)) {
        for (const QString &suffix : suffixes) {
            QPixmap pixmap = loadIfPresent(kRoot + QStringLiteral("%1.imageset/%2%3.png").arg(name, file, suffix));
            if (!pixmap.isNull())
                return pixmap;
        }
    }
    return {};
}

QPixmap assetPixmap(const QString &name, double ratio)
{
    return loadAssetPixmap(name, ratio);
}

QIcon assetIcon(const QString &name)
{
    QIcon icon;
    // No ratio is set on these pixmaps, so QIcon chooses among them by pixel size. An image stored
    // at one scale only is added three times.
    for (double ratio : {1.0, 2.0, 3.0}) {
        const QPixmap pixmap = loadAssetPixmap(name, ratio);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    return icon;
}

QIcon assetIconForWidget(const QString &name, const QWidget *widget)
{
    const double ratio = widgetRatio(widget);
    return iconFromPixmap(loadAssetPixmap(name, ratio), ratio);
}

QIcon highlightAssetIcon(const QString &name, const QWidget *widget)
{
    return assetIconForWidget(name + QStringLiteral("_highlight"), widget);
}

QIcon plusIcon()
{
    return assetIcon(QStringLiteral("Plus2"));
}

QIcon latexTemplateIcon(const QString &id, const QWidget *widget)
{
    return latexTemplateIconAtRatio(id, widgetRatio(widget));
}

QIcon latexTemplateIconAtRatio(const QString &id, double ratio)
{
    return iconFromPixmap(firstLoadable(latexTemplatePath, id, ratio), ratio);
}

bool latexTemplateIconPresent(const QString &id, double ratio)
{
    ensureCompiledResources();
    for (const QString &suffix : scaleSuffixesForRatio(ratio)) {
        if (QFile::exists(latexTemplatePath(id, suffix)))
            return true;
    }
    return false;
}

QIcon iconFromPathMapper(const QString &name, const QWidget *widget, const AssetPathMapper &mapper)
{
    const double ratio = widgetRatio(widget);
    // Calling an empty std::function would throw.
    if (!mapper)
        return {};
    return iconFromPixmap(firstLoadable(mapper, name, ratio), ratio);
}

QString tablistAssetPath(const QString &name, const QString &suffix)
{
    return kRoot + QStringLiteral("tablist/%1.imageset/%1%2.png").arg(name, suffix);
}

QString visualPaletteAssetPath(const QString &name, const QString &suffix)
{
    if (name.startsWith(QLatin1String("tab_")))
        return tablistAssetPath(name, suffix);
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore > 0)
        return kRoot + QStringLiteral("%1/%2.imageset/%2%3.png").arg(name.left(underscore), name, suffix);
    return {};
}

QIcon visualTemplateIcon(const QString &groupName, const QWidget *widget)
{
    return iconFromPathMapper(groupName, widget, tablistAssetPath);
}

QIcon visualGroupIcon(const QString &itemName, const QWidget *widget)
{
    return iconFromPathMapper(itemName, widget, visualPaletteAssetPath);
}
