#pragma once

// Pieces shared by the template and the group naming dialogs.

#include <QLineEdit>
#include <QString>

#include <functional>

class QDialog;
class QKeyEvent;
class QPushButton;
class QVBoxLayout;
class QWidget;

// True while the application's input method shows its panel (a composition
// is under way). Tests may replace the probe; an empty one restores it.
bool inputMethodPanelVisible();
void setInputMethodPanelProbe(std::function<bool()> probe);

// A name field that keeps Return to itself while a composition is confirmed.
class TemplateNameField : public QLineEdit
{
public:
    TemplateNameField(const QString &objectName, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

QString templateNameFieldStyleSheet(const QString &objectName);
QPushButton *createDialogButton(QWidget *parent, const QString &text, const QString &objectName, bool primary);

// The frame both naming dialogs share: modal, white, the column layout.
QVBoxLayout *setUpNameDialog(QDialog *dialog, const QString &objectName);

struct NameDialogButtons
{
    QWidget *row = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *confirm = nullptr;
};
// The row of the cancel and confirm buttons (no default button: Return
// reaches the dialog only through the field), wired to reject and accept;
// the field's Return confirms unless a composition is under way.
NameDialogButtons createNameDialogButtons(QDialog *dialog, QLineEdit *field, const QString &cancelName,
                                          const QString &confirmName);

// The dialog side of the composition rule: a key goes to the focused name
// field first while the panel shows. True when the field took it.
bool routeKeyToComposingField(QDialog *dialog, QLineEdit *field, QKeyEvent *event);

// After the dialog is shown: focus the field, select its text, refresh the input method.
void focusNameFieldLater(QDialog *dialog, QLineEdit *field);
// The placeholder changes only while no composition is under way.
void setPlaceholderUnlessComposing(QLineEdit *field, const QString &text);
