#include "ui/ApplicationIcon.h"

#include "ui/CompiledResources.h"

#include <QFile>
#include <QMap>
#include <QPixmap>

namespace {

// The sizes stored in the resources, as an icon group would hold them.
const QList<int> kStoredSizes{16, 32, 64, 128, 256};

QString storedPath(int size)
{
    return QStringLiteral(":/appicon/tarvequillo_%1.png").arg(size);
}

// The stored images that decode, by size; each file decoded once.
QMap<int, QPixmap> storedImages()
{
    QMap<int, QPixmap> images;
    for (int stored : kStoredSizes) {
        if (!QFile::exists(storedPath(stored)))
            continue;
        QPixmap pixmap(storedPath(stored));
        if (!pixmap.isNull())
            images.insert(stored, pixmap);
    }
    return images;
}

// The stored image closest to the size: the smallest not below it, else the largest.
QPixmap nearestStored(const QMap<int, QPixmap> &images, int size)
{
    if (images.isEmpty())
        return {};
    const auto it = images.lowerBound(size);
    return it != images.end() ? *it : images.last();
}

} // namespace

const QList<int> &applicationIconSizes()
{
    static const QList<int> sizes{16, 20, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon applicationIcon()
{
    ensureCompiledResources();
    const QMap<int, QPixmap> stored = storedImages();
    QIcon icon;
    for (int size : applicationIconSizes()) {
        QPixmap pixmap = nearestStored(stored, size);
        if (pixmap.isNull())
            continue;
        if (pixmap.width() != size || pixmap.height() != size)
            pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    return icon;
}
