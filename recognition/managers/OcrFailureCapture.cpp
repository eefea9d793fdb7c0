/*
 * Writes a failed capture as a PNG through QSaveFile, which puts the file under its final name
 * only on commit().
 */
#include "recognition/managers/OcrFailureCapture.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

QString saveFailedCapture(const QImage& image, const QString& fileName) {
    if (image.isNull())
        return {};
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Before any pixel is written, so the file is never readable by others.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !image.save(&file, "PNG")) {
        // Discards the temporary file, so a capture saved earlier under this name stays intact.
        file.cancelWriting();
        return {};
    }
    return file.commit() ? path : QString();
}
