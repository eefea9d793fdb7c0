#pragma once

// The equation object's picture helpers: the placeholder file beside the
// program, and the Windows metafile with the baseline comment that
// containers and metafile contexts get.
#include "platform/wintypes/WinTypes.h"

#include <QByteArray>
#include <QString>

// Largest placeholder file read.
constexpr qint64 kMaxPlaceholderBytes = 16ll << 20;
// Largest frame side taken as the object's extent (0.01 mm).
constexpr int64_t kMaxExtentHimetric = 1000000;

// "empty.emf" in the folder of the module that holds this code; empty when
// that folder cannot be found.
QString placeholderPicturePath();
// The file's bytes, or empty when it is missing, empty, too large or unreadable.
QByteArray readPlaceholderPicture(const QString &path);
// A white 240 x 96 picture recorded against the screen; empty on failure.
QByteArray recordWhitePicture();
// The picture frame's size in 0.01 mm when it is sound (both sides in
// 1..1,000,000), else false.
bool emfFrameExtent(const QByteArray &emf, SIZE &out);
// The baseline value of the comment: 0 stays 0, else baseline x 16 rounded,
// at most 65535.
uint16_t baselineCommentValue(uint32_t baseline);
// The EMF as a Windows metafile against the reference context; with a value
// other than 0 it starts with the comment "MathType", 0, 0, value (LE).
HMETAFILE makeWmfWithBaselineComment(HENHMETAFILE emf, HDC reference, uint16_t value);
