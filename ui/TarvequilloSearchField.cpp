/*
 * A line edit with a fixed look and a translated placeholder, which is set again whenever the
 * application's language changes.
 */
#include "ui/TarvequilloSearchField.h"

#include <QEvent>

TarvequilloSearchField::TarvequilloSearchField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("tarvequilloSearchField"));
    setPlaceholderText(tr("Search ..."));
    setClearButtonEnabled(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setMinimumHeight(32);
    // A single arg() fills all three %1 marks. Border and background share one colour and the
    // border stays 2px wide with focus, so focusing the field does not shift its text.
    setStyleSheet(QStringLiteral(
        "QLineEdit#tarvequilloSearchField {  background-color: %1;  border: 2px solid %1;"
        "  border-radius: 8px;  padding: 6px;  font-size: 12px;  color: #111827;"
        "  selection-background-color: #b3d7ff;}"
        "QLineEdit#tarvequilloSearchField:focus {  border: 2px solid %1;}"
        "QLineEdit#tarvequilloSearchField::placeholder {  color: #9ca3af;}")
        .arg(QStringLiteral("rgb(255, 255, 255)")));
}

void TarvequilloSearchField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setPlaceholderText(tr("Search ..."));
    QLineEdit::changeEvent(event);
}
