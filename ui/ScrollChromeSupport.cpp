/*
 * Colours the scroll bars of a scroll area and answers questions about the pointer. One colour
 * text feeds two paths, paletteColor() for the palette and barStyleSheet() for the sheet, and
 * styleBars() applies both results to the bars. The functions keep no state between calls.
 */
#include "ui/ScrollChromeSupport.h"

#include "ui/StyleSheets.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <QScrollBar>

namespace scrollchrome {

// QColor does not parse the rgb(...) notation, so three such texts are compared literally, blanks
// included. "#ffffff" is parsed; "rgb(1, 2, 3)" is not and yields the fallback.
QColor paletteColor(const QString &text)
{
    const QColor fallback(237, 240, 250);
    if (text == QLatin1String("rgb(246, 248, 254)"))
        return QColor(246, 248, 254);
    if (text == QLatin1String("rgb(237, 240, 250)") || text.isEmpty())
        return fallback;
    if (text == QLatin1String("rgb(255, 255, 255)"))
        return Qt::white;
    const QColor parsed(text);
    return parsed.isValid() ? parsed : fallback;
}

QPalette paletteWith(QPalette palette, const QColor &color)
{
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Window, color);
        palette.setBrush(group, QPalette::Base, color);
    }
    return palette;
}

QString barStyleSheet(const QString &colorText, bool handlesHidden)
{
    QString sheet = scrollBarStyleSheet(colorText);
    // Appended last, because of two rules with equal weight the later one wins.
    if (handlesHidden)
        sheet += QStringLiteral("QScrollBar::handle:horizontal { background: transparent; min-width: 0; }"
                                "QScrollBar::handle:vertical { background: transparent; min-height: 0; }");
    return sheet;
}

void styleBars(QAbstractScrollArea *area, const QPalette &palette, const QString &sheet)
{
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        if (!bar)
            continue;
        // Passing null removes and deletes an effect set earlier on the bar.
        bar->setGraphicsEffect(nullptr);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setAutoFillBackground(true);
        bar->setPalette(palette);
        bar->setStyleSheet(sheet);
    }
}

bool pointerOver(QAbstractScrollArea *area)
{
    const QPoint global = QCursor::pos();
    if (area->rect().contains(area->mapFromGlobal(global)))
        return true;
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // A hidden bar keeps its geometry, so without the visibility test it could still count as
        // hit.
        if (bar && bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(global)))
            return true;
    }
    return false;
}

bool isRevealEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Wheel:
    case QEvent::HoverMove:
        return true;
    default:
        return false;
    }
}

} // namespace scrollchrome
