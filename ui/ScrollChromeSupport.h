#pragma once

// Pieces shared by AutoHideScrollArea and AutoHideScrollChrome.

#include <QColor>
#include <QPalette>
#include <QString>

class QAbstractScrollArea;
class QEvent;

namespace scrollchrome {

inline constexpr int hideDelayMs = 350;

// The palette colour of a style-sheet colour text.
QColor paletteColor(const QString &text);
QPalette paletteWith(QPalette palette, const QColor &color);
// scrollBarStyleSheet of the colour, with transparent handles when hidden.
QString barStyleSheet(const QString &colorText, bool handlesHidden);
// Styles both bars of the area.
void styleBars(QAbstractScrollArea *area, const QPalette &palette, const QString &sheet);
// Whether the pointer is over the area or one of its visible bars.
bool pointerOver(QAbstractScrollArea *area);
// Events that show the handles.
bool isRevealEvent(const QEvent *event);

} // namespace scrollchrome
