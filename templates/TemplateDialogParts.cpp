/*
 * Builds the shared frame, name field and buttons of the naming dialogs, and keeps Return from
 * closing a dialog while an input method composition is under way. The rule is applied at three
 * points, which all ask inputMethodPanelVisible(): the field's key handler, the dialog's key
 * routing and the slot on returnPressed. A dialog calls setUpNameDialog first, since that creates
 * the layout, and needs its field before it can ask for the buttons.
 */
#include "templates/TemplateDialogParts.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One probe for the whole process, built on first use. While it is empty, the question goes to
// Qt's input method.
std::function<bool()> &probeSlot()
{
    static std::function<bool()> probe;
    return probe;
}

bool isReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

bool inputMethodPanelVisible()
{
    if (probeSlot())
        return probeSlot()();
    const QInputMethod *method = QGuiApplication::inputMethod();
    return method && method->isVisible();
}

void setInputMethodPanelProbe(std::function<bool()> probe)
{
    probeSlot() = std::move(probe);
}

TemplateNameField::TemplateNameField(const QString &objectName, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    // The style sheet draws its own focus border, so the native macOS ring would be a second one.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setClearButtonEnabled(false);
    setMinimumHeight(32);
    setStyleSheet(templateNameFieldStyleSheet(objectName));
}

void TemplateNameField::keyPressEvent(QKeyEvent *event)
{
    // The base class goes first, so returnPressed is still emitted during a composition; the slot
    // connected in createNameDialogButtons does its own panel check. QLineEdit leaves Return
    // unaccepted, and it would travel on to the dialog, so it is accepted here while the panel
    // shows.
    QLineEdit::keyPressEvent(event);
    if (isReturn(event) && !event->isAccepted() && inputMethodPanelVisible())
        event->accept();
}

QString templateNameFieldStyleSheet(const QString &objectName)
{
    // %1 is the background and %2 the object name. At rest the border has the background's colour
    // but is already 2px wide, so gaining focus recolours it without shifting the text.
    return QStringLiteral("QLineEdit#%2 {  background-color: %1;  border: 2px solid %1;  border-radius: 8px;  "
                          "padding: 6px 10px;  font-size: 13px;  color: #111827;  selection-background-color: "
                          "#b3d7ff;}QLineEdit#%2:focus {  border: 2px solid #b3d7ff;}QLineEdit#%2::placeholder {  "
                          "color: #9ca3af;}")
        .arg(QStringLiteral("rgb(255, 255, 255)"), objectName);
}

// The style rules select by object name, so a button renamed later loses its look.
QPushButton *createDialogButton(QWidget *parent, const QString &text, const QString &objectName, bool primary)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFixedHeight(28);
    button->setMinimumWidth(72);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default unless told otherwise. Left on, the dialog could
    // click one on Return and bypass the composition check.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFlat(false);
    if (primary) {
        button->setStyleSheet(
            QStringLiteral("QPushButton#%1 {  background-color: #017aff;  border: 1px solid #017aff;  border-radius: "
                           "6px;  padding: 2px 16px;  font-size: 13px;  font-weight: 600;  color: #ffffff;}"
                           "QPushButton#%1:hover {  background-color: #0066d6;  border-color: #0066d6;}"
                           "QPushButton#%1:pressed {  background-color: #0055b3;  border-color: #0055b3;}")
                .arg(objectName));
    } else {
        button->setStyleSheet(
            QStringLiteral("QPushButton#%1 {  background-color: #ffffff;  border: 1px solid #c6c6c8;  border-radius: "
                           "6px;  padding: 2px 16px;  font-size: 13px;  font-weight: 500;  color: rgba(0, 0, 0, "
                           "0.85);}QPushButton#%1:hover {  background-color: #f5f5f7;  border-color: #b0b0b5;}"
                           "QPushButton#%1:pressed {  background-color: #e8e8ed;  border-color: #a8a8ad;}")
                .arg(objectName));
    }
    return button;
}

bool routeKeyToComposingField(QDialog *, QLineEdit *field, QKeyEvent *event)
{
    // Without a focused field or a visible panel the event is left untouched, and the dialog
    // handles the key as usual.
    if (!field || !field->hasFocus() || !inputMethodPanelVisible())
        return false;
    // Key events start out accepted. Clearing the flag makes the return value show whether this
    // delivery was taken.
    event->setAccepted(false);
    QCoreApplication::sendEvent(field, event);
    return event->isAccepted();
}

void focusNameFieldLater(QDialog *dialog, QLineEdit *field)
{
    // The zero timer waits until control is back in the event loop. With the dialog as context the
    // call is dropped if the dialog is destroyed first; the field must live as long as the dialog.
    // An existing name is selected whole, so typing replaces it.
    QTimer::singleShot(0, dialog, [field] {
        field->setFocus();
        if (!field->text().isEmpty())
            field->selectAll();
        if (QInputMethod *method = QGuiApplication::inputMethod())
            method->update(Qt::ImQueryAll);
    });
}

void setPlaceholderUnlessComposing(QLineEdit *field, const QString &text)
{
    // During a composition the text is dropped, not kept for later, so the caller has to set it
    // again afterwards.
    if (!inputMethodPanelVisible())
        field->setPlaceholderText(text);
}

QVBoxLayout *setUpNameDialog(QDialog *dialog, const QString &objectName)
{
    dialog->setObjectName(objectName);
    dialog->setModal(true);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_InputMethodEnabled, true);
    dialog->setAttribute(Qt::WA_StyledBackground, true);
    dialog->setAutoFillBackground(true);
    // The selector limits the white background to the dialog itself; a bare rule would be
    // inherited by its child widgets.
    dialog->setStyleSheet(QStringLiteral("QDialog#%1 { background: #ffffff; }").arg(objectName));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(50, 15, 50, 16);
    layout->setSpacing(12);
    return layout;
}

NameDialogButtons createNameDialogButtons(QDialog *dialog, QLineEdit *field, const QString &cancelName,
                                          const QString &confirmName)
{
    NameDialogButtons result;
    result.row = new QWidget(dialog);
    result.row->setFixedHeight(36);
    result.row->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *buttons = new QHBoxLayout(result.row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch();
    // Both buttons start without text, so the caller has to label them. The stretch before them
    // pushes the pair to the right.
    result.cancel = createDialogButton(result.row, QString(), cancelName, false);
    result.confirm = createDialogButton(result.row, QString(), confirmName, true);
    buttons->addWidget(result.cancel);
    buttons->addWidget(result.confirm);
    QObject::connect(result.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(result.confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QPushButton *confirm = result.confirm;
    // Captures the button pointer by value because result is a local. Going through click()
    // instead of accept() means that a disabled confirm button also blocks Return.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, [confirm] {
        if (!inputMethodPanelVisible())
            confirm->click();
    });
    return result;
}
