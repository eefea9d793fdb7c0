// Styling functions that act on widgets directly: pop-up menus, scroll bars
// and rounded masks.
#include "ui/StyleSheets.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>

namespace {

// Sets the role for all three colour groups, so the colour stays the same when the window is
// inactive or the widget is disabled.
void setBrushInAllGroups(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, color);
}

// Applies everything that works on any widget: name, font, style, palette and sheet. The object
// name has to match the selectors in the sheet, or none of its rules apply.
void styleMenuLook(QWidget *menu)
{
    menu->setObjectName(QStringLiteral("equationPreviewPopupMenu"));
    QFont font = menu->font();
    font.setPixelSize(11);
    menu->setFont(font);
    // create() returns null if the style is not available; the menu then keeps the style it has.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        fusion->setParent(menu); // setStyle does not take ownership
        menu->setStyle(fusion);
    }
    // Lets what lies behind the menu show through outside the sheet's rounded corners.
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setAttribute(Qt::WA_StyledBackground);

    QPalette palette = menu->palette();
    setBrushInAllGroups(palette, QPalette::Base, Qt::white);
    setBrushInAllGroups(palette, QPalette::Window, Qt::white);
    setBrushInAllGroups(palette, QPalette::Highlight, QColor(QLatin1String(theme::accent)));
    setBrushInAllGroups(palette, QPalette::HighlightedText, Qt::white);
    menu->setPalette(palette);

    menu->setStyleSheet(QStringLiteral(
        "QMenu#equationPreviewPopupMenu {  background-color: #ffffff;  border: none;  border-radius: 6px;"
        "  padding: 4px 0px;  color: rgba(0, 0, 0, 0.85);  font-size: 11px;}"
        "QMenu#equationPreviewPopupMenu::item {  min-height: 22px;  padding: 4px 8px;  border: none;"
        "  border-radius: 3px;  background-color: #ffffff;  color: rgba(0, 0, 0, 0.85);}"
        "QMenu#equationPreviewPopupMenu::item:checked {  background-color: #ffffff;"
        "  color: rgba(0, 0, 0, 0.85);}"
        "QMenu#equationPreviewPopupMenu::item:selected,"
        " QMenu#equationPreviewPopupMenu::item:checked:selected {  background-color: %1;  color: #ffffff;}"
        "QMenu#equationPreviewPopupMenu::item:disabled {  color: rgba(0, 0, 0, 0.45);"
        "  background-color: #ffffff;}"
        "QMenu#equationPreviewPopupMenu::separator {  height: 1px;  background: #e5e5ea;  margin: 4px 8px;}")
        .arg(QLatin1String(theme::accent)));
}

// The menu lays its items out again only after a style or font change.
void relayoutMenuItems(QMenu *menu)
{
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(menu, &change);
}

// The sheet's item box has no room for a sub-menu's arrow: the arrow is drawn
// in the item's right padding, on the last letters of the menu's widest text.
// A minimum width gives the widest sub-menu item its text, a gap and the arrow.
void reserveSubMenuArrowRoom(QMenu *menu)
{
    constexpr int arrowRoom = 12;
    const char *const reservedKey = "tqSubMenuArrowWidth";
    const int reserved = menu->property(reservedKey).toInt();
    // Takes back the width reserved at an earlier show, so that the size hint below is measured
    // without it. A minimum width that someone else has set since then differs from the stored
    // value and is left alone.
    if (reserved > 0 && menu->minimumWidth() == reserved) {
        menu->setMinimumWidth(0);
        relayoutMenuItems(menu);
    }
    // Zero means that nothing is reserved, which holds for both early returns below.
    menu->setProperty(reservedKey, 0);

    const QFontMetrics metrics(menu->font());
    int widest = 0;
    int widestSubMenu = 0;
    for (const QAction *action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        // Shortcut text after a tab has a column of its own.
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        // Measured with mnemonics in mind, so the "&" that marks a shortcut letter adds no width.
        const int width = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text).width();
        widest = std::max(widest, width);
        if (action->menu())
            widestSubMenu = std::max(widestSubMenu, width);
    }
    // No visible item with text opens a sub-menu, so there is no arrow to make room for.
    if (widestSubMenu == 0)
        return;
    const int natural = menu->sizeHint().width();
    // natural - widest is the part of the menu's width that is not text. With a natural width of
    // 160, a widest text of 130 and a widest sub-menu text of 125, the menu needs 160 - 130 + 125
    // + 12 = 167. With a sub-menu text of 100 it needs 142, and the natural width is enough.
    const int needed = natural - widest + widestSubMenu + arrowRoom;
    if (needed <= natural)
        return;
    menu->setMinimumWidth(needed);
    // Remembered so that the next show can tell this minimum from one set elsewhere.
    menu->setProperty(reservedKey, needed);
    relayoutMenuItems(menu);
}

// Refreshes the look on every call but connects the signals only on the first one, which a dynamic
// property on the menu records.
void styleOneMenu(QMenu *menu)
{
    styleMenuLook(menu);
    // Styling twice must not stack connections.
    if (menu->property("tqPopupMenuStyled").toBool())
        return;
    menu->setProperty("tqPopupMenuStyled", true);
    // Items may change until the menu shows, and it lays them out after this signal.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { reserveSubMenuArrowRoom(menu); });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // aboutToShow comes before the menu has its final size, so the mask waits for the next
        // pass of the event loop. With the menu as context, the timer does nothing if the menu is
        // destroyed first.
        QTimer::singleShot(0, menu, [menu] { applyRoundedMask(menu, 6); });
    });
    // The next show may have another size, and the old mask would cut it to the former shape.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { menu->clearMask(); });
}

void styleMenuTree(QMenu *menu, QList<QMenu *> &seen)
{
    if (!menu || seen.contains(menu))
        return; // a menu may be reachable twice, or from itself
    // Recorded before descending, so a menu that leads back to itself ends the recursion: for A,
    // B, A the second A returns at once.
    seen.append(menu);
    styleOneMenu(menu);
    // action->menu() is null for a plain item, which the check at the top turns away.
    for (QAction *action : menu->actions())
        styleMenuTree(action->menu(), seen);
}

} // namespace

void stylePopupMenu(QWidget *menu)
{
    if (!menu)
        return;
    QList<QMenu *> seen;
    if (auto *m = qobject_cast<QMenu *>(menu)) {
        styleMenuTree(m, seen);
        return;
    }
    // A widget that is no QMenu has no actions' menus and no show signals.
    styleMenuLook(menu);
}

// The one argument replaces every %1 and goes into the sheet as it is, so it must be a colour in
// style sheet syntax. The line buttons shrink to nothing, and the 28px minimum keeps the handle
// from getting shorter as the content grows.
QString scrollBarStyleSheet(const QString &background)
{
    return QStringLiteral(
        "QScrollBar:horizontal {  border: none;  background: %1;  height: 11px;  margin: 0px 12px;}"
        "QScrollBar::handle:horizontal {  background: rgba(0, 0, 0, 0.28);  border-radius: 5px;  min-width: 28px;}"
        "QScrollBar::handle:horizontal:hover {  background: rgba(0, 0, 0, 0.42);}"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal {"
        "  border: none;  background: %1;  width: 0px;  height: 0px;}"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal {  border: none;  background: %1;}"
        "QScrollBar:vertical {  border: none;  background: %1;  width: 11px;  margin: 12px 0px;}"
        "QScrollBar::handle:vertical {  background: rgba(0, 0, 0, 0.28);  border-radius: 5px;  min-height: 28px;}"
        "QScrollBar::handle:vertical:hover {  background: rgba(0, 0, 0, 0.42);}"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {"
        "  border: none;  background: %1;  width: 0px;  height: 0px;}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {  border: none;  background: %1;}")
        .arg(background);
}

// A null bar is ignored, so callers can pass on what they get from a scroll area.
void styleScrollBarWidget(QScrollBar *bar, const QString &background)
{
    if (!bar)
        return;
    const QColor color(background);
    QPalette palette = bar->palette();
    setBrushInAllGroups(palette, QPalette::Window, color);
    setBrushInAllGroups(palette, QPalette::Base, color);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setAutoFillBackground(true);
    bar->setPalette(palette);
    bar->setStyleSheet(scrollBarStyleSheet(background));
}

void applyScrollBarStyle(QAbstractScrollArea *area, const QString &background)
{
    if (!area)
        return;
    styleScrollBarWidget(area->verticalScrollBar(), background);
    styleScrollBarWidget(area->horizontalScrollBar(), background);
}

void applyVerticalScrollBarStyle(QAbstractScrollArea *area, const QString &background)
{
    if (area)
        styleScrollBarWidget(area->verticalScrollBar(), background);
}

// Paints a one-bit mask the size of the widget: color1 pixels stay visible and color0 pixels are
// cut away.
void applyRoundedMask(QWidget *widget, int radius)
{
    // A radius of zero or less returns early and leaves any existing mask in place.
    if (!widget || radius <= 0)
        return;
    // A widget without an area has no shape to draw, so an old mask is removed instead.
    if (widget->rect().isEmpty()) {
        widget->clearMask();
        return;
    }
    QBitmap bitmap(widget->size());
    bitmap.fill(Qt::color0);
    {
        // The inner scope ends the painter before the bitmap is handed to setMask().
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        // AbsoluteSize takes the radius in pixels; relative mode would read it as a percentage of
        // the rectangle's size.
        painter.drawRoundedRect(bitmap.rect(), radius, radius, Qt::AbsoluteSize);
    }
    widget->setMask(bitmap);
}
