#pragma once

// The light theme. Each window or widget group takes the sheet of its own
// builder; there is no application-wide style sheet.

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

namespace theme {
inline constexpr const char *accent = "#017aff";
inline constexpr const char *windowBackground = "rgb(237, 240, 250)";
inline constexpr const char *panelBackground = "rgb(246, 248, 254)";
inline constexpr const char *comboHoverTint = "rgba(1, 122, 255, 20)";
inline constexpr const char *monospaceFamilies = "Menlo, Monaco, 'Courier New', monospace";
} // namespace theme

QString mainWindowStyleSheet();

// Styles the menu and every sub-menu reachable through its actions.
void stylePopupMenu(QWidget *menu);

QString scrollBarStyleSheet(const QString &background);
void styleScrollBarWidget(QScrollBar *bar, const QString &background);
void applyScrollBarStyle(QAbstractScrollArea *area, const QString &background);
void applyVerticalScrollBarStyle(QAbstractScrollArea *area, const QString &background);

QString colorWellStyleSheet(const QColor &color);
QFont previewControlFont();
QString previewComboStyleSheet();
// The preview's control bar: a clear background and, for the combo and spin
// boxes it holds, previewComboStyleSheet() (parsed once there, not per box).
QString previewControlBarStyleSheet();
QString previewLetterRailStyleSheet();
QString previewCanvasStyleSheet();
QString previewZoomButtonStyleSheet();
QString latexEditorStyleSheet();
QString latexEnginePreviewHostStyleSheet();
QString latexEngineToolBarStyleSheet();
QString hiddenSpinArrowsStyleSheet(const QString &selectors);
QString visualEquationToolBarStyleSheet();

// The mask does not follow the widget's size: callers re-apply it on resize.
void applyRoundedMask(QWidget *widget, int radius);
