/*
 * Sets up a round button that fetches its icon at construction and again on each show, falls back
 * to a "+" as text while there is no icon, and translates its tool tip anew when the language
 * changes.
 */
#include "templates/TemplateAddButton.h"

#include "ui/AssetIcons.h"

#include <QEvent>

TemplateAddButton::TemplateAddButton(QWidget *parent)
    : QPushButton(parent)
{
    // The radius of 19 px in the style sheet is half this size, which makes the circle; change
    // them together.
    setFixedSize(38, 38);
    setCursor(Qt::PointingHandCursor);
    setText(QString());
    setToolTip(tr("Add formula template"));
    setStyleSheet(QStringLiteral("TemplateAddButton {  background-color: %1;  border: none;  border-radius: 19px;  "
                                 "padding: 0;}TemplateAddButton:hover {  background-color: rgb(249, 250, 251);}"
                                 "TemplateAddButton:pressed {  background-color: rgb(243, 244, 246);}")
                      .arg(QStringLiteral("rgb(255, 255, 255)")));
    applyIcon();
}

// Icons follow the screen's pixel ratio, which is known once shown.
void TemplateAddButton::applyIcon()
{
    const QIcon icon = plusIcon();
    if (icon.isNull()) {
        setIcon(QIcon());
        setText(QStringLiteral("+"));
        return;
    }
    // Removes the "+" that an earlier call without an icon may have set.
    setText(QString());
    setIcon(icon);
    setIconSize(QSize(25, 25));
}

void TemplateAddButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    applyIcon();
}

void TemplateAddButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setToolTip(tr("Add formula template"));
    QPushButton::changeEvent(event);
}
