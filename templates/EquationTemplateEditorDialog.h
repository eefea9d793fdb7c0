#pragma once

#include <QDialog>
#include <QPixmap>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a template's name and shows its thumbnail. Mode 0 adds, any other
// value modifies; only the texts differ. It neither checks the name nor
// touches the store.
class EquationTemplateEditorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EquationTemplateEditorDialog(QWidget *parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }
    void setPreviewImage(const QPixmap &pixmap);
    void setTemplateName(const QString &name);
    QString templateName() const;
    void retranslateUi();
    void updatePreview();

    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QLabel *previewLabel() const { return m_previewLabel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_mode = 0;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QLabel *m_previewLabel = nullptr;
    QFrame *m_previewHost = nullptr;
    QPixmap m_previewPixmap;
};
