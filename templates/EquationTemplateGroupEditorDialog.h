/*
 * Declares a dialog that only collects a name: a caller sets the mode and any old name, then reads
 * the trimmed text back; storing it is left to the caller.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for a template group's name. Mode 0 adds, any other value modifies.
class EquationTemplateGroupEditorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EquationTemplateGroupEditorDialog(QWidget *parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }
    void setGroupName(const QString &name);
    QString groupName() const;
    void retranslateUi();

    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_mode = 0;
    // Set once in the constructor; the other methods use these three pointers unchecked.
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
};
