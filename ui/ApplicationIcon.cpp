#include "ui/ApplicationIcon.h"

#include "ui/CompiledResources.h"

#include <QFile>
#include <QHash>
#include <QPixmap>

namespace {

// The sizes stored in the resources, as an icon group would hold them.
const QList<int> kStoredSizes{16, 32, 64, 128, 256};

QString storedPath(int size)
{
    return QStringLiteral(":/appicon/tarvequillo_%1.png").arg(size);
}

// The stored images, each decoded when first asked for.
class StoredImages
{
public:
    const QPixmap &at(int stored)
    {
        auto it = decoded.find(stored);
        if (it == decoded.end())
            it = decoded.insert(stored, QFile::exists(storedPath(stored)) ? QPixmap(storedPath(stored)) : QPixmap());
        return *it;
    }

    // The stored image closest to the size: the smallest not below it, else the largest.
    QPixmap nearest(int size)
    {
        for (int stored : kStoredSizes)
            if (stored >= size && !at(stored).isNull())
                return at(stored);
        for (auto it = kStoredSizes.crbegin(); it != kStoredSizes.crend(); ++it)
            if (*it < size && !at(*it).isNull())
                return at(*it);
        return {};
    }

private:
    QHash<int, QPixmap> decoded;
};

} // namespace

const QList<int> &applicationIconSizes()
{
    static const QList<int> sizes{16, 20, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon applicationIcon()
{
    ensureCompiledResources();
    StoredImages stored;
    QIcon icon;
    for (int size : applicationIconSizes()) {
        QPixmap pixmap = stored.nearest(size);
        if (pixmap.isNull())
            continue;
        if (pixmap.width() != size || pixmap.height() != size)
            pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    return icon;
}
