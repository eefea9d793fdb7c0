#pragma once

#include <QImage>
#include <QString>

// Keeps the capture of a failed recognition for the user to look at. Only in
// the user's runtime folder (owned by the user, mode 0700; Qt checks both):
// a fixed name in the shared temporary folder could be planted as a link by
// another user and would leave screen contents readable by all. The file is
// written whole (QSaveFile) with mode 0600. Returns the file's path, or an
// empty string when there is no runtime folder or the write failed.
QString saveFailedCapture(const QImage& image, const QString& fileName);
