/*
 * Builds the common parts of the visual editor's dialogs: the white modal frame with its column
 * layout, the title and description labels, and the two kinds of button. prepareDialog returns an
 * empty column, and the caller adds the other parts to it in the order it wants. Widgets made here
 * belong to the parent passed in, which deletes them, so callers need only plain pointers.
 */
#include "editor/frontend/VisualEquationDialogParts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton *makeAlertButton(QWidget *parent, const QString &text, bool primary)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    button->setDefault(primary);
    // Push buttons in a QDialog are auto-default unless told otherwise. Switching this off for
    // secondary buttons keeps Enter on the primary one even while a secondary button has the
    // focus.
    button->setAutoDefault(primary);
    if (primary) {
        // The style sheet selects by this name, so the two must change together. Several buttons
        // in one dialog can share a name, so it does not identify a single button.
        button->setObjectName(QStringLiteral("visualEquationAlertPrimaryButton"));
        button->setStyleSheet(QStringLiteral(
            "QPushButton#visualEquationAlertPrimaryButton {  background-color: #017aff;  border: 1px solid #017aff;"
            "  border-radius: 5px;  padding: 2px 14px;  font-size: 12px;  color: #ffffff;}"
            "QPushButton#visualEquationAlertPrimaryButton:hover {  background-color: #0066d6;  border-color: #0066d6;}"
            "QPushButton#visualEquationAlertPrimaryButton:pressed {  background-color: #0055b3;  border-color: #0055b3;}"));
    } else {
        button->setObjectName(QStringLiteral("visualEquationAlertSecondaryButton"));
        button->setStyleSheet(QStringLiteral(
            "QPushButton#visualEquationAlertSecondaryButton {  background-color: #ffffff;  border: 1px solid #c6c6c8;"
            "  border-radius: 5px;  padding: 2px 14px;  font-size: 12px;  color: rgba(0, 0, 0, 0.85);}"
            "QPushButton#visualEquationAlertSecondaryButton:hover {  background-color: #f5f5f7;  border-color: #b0b0b5;}"
            "QPushButton#visualEquationAlertSecondaryButton:pressed {  background-color: #e8e8ed;"
            "  border-color: #a8a8ad;}"));
    }
    return button;
}

QLabel *makeDialogTitle(QWidget *parent, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setWeight(QFont::Bold);
    // pointSizeF is -1 for a font sized in pixels, so the title grows by one in whichever unit the
    // font uses.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    title->setFont(font);
    return title;
}

QLabel *makeDialogDescription(QWidget *parent, const QString &text)
{
    auto *description = new QLabel(text, parent);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    description->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 0.65);"));
    return description;
}

QVBoxLayout *prepareDialog(QDialog *dialog, int width)
{
    dialog->setModal(true);
    // Only the width is fixed here; the height stays free until the caller has filled the column.
    dialog->setFixedWidth(width);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setAutoFillBackground(true);
    // The QDialog selector keeps the white background from cascading to the child widgets.
    dialog->setStyleSheet(QStringLiteral("QDialog { background: #ffffff; }"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    return layout;
}
