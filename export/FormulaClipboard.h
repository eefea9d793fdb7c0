#pragma once

// The clipboard writers of the copy paths and the alerts they share.

#include <QByteArray>
#include <QString>

class QWidget;

// Format 0 PNG (only bytes that decode), 1 SVG, 2 EMF; anything else is ignored.
void putImageOnClipboard(const QByteArray &bytes, int format, QWidget *parent);
// The picture in its format together with the same picture as PNG (only PNG
// bytes that decode); for format 0 the PNG alone.
void putPictureOnClipboard(const QByteArray &picture, int format, const QByteArray &png, QWidget *parent);
// As putImageOnClipboard for 0 to 2; 3 LaTeX and 4 Office MathML as UTF-8 text.
void putFormulaOnClipboard(const QByteArray &bytes, int format, QWidget *parent);

// The warning for a service failure: the text (or the title when it is empty)
// under the title (or the product name when that is empty).
void showServiceErrorAlert(QWidget *parent, const QString &title, const QString &text);
// A warning under the product name.
void showCopyWarning(QWidget *parent, const char *text);

// Device-pixel ratio of the primary screen, 1 without one.
double copyScreenScale();
