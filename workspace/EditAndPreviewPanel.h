#pragma once

#include <QWidget>

class EquationPreviewPanel;
class QPlainTextEdit;

// The LaTeX page: the live preview over the LaTeX editor.
// Stand-in until the workspace lands: the live preview over a plain text editor.
class EditAndPreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EditAndPreviewPanel(QWidget *parent = nullptr);

    // Inserts plain text at the editor's cursor.
    void insertText(const QString &text);
    // True when the editor's text, trimmed, is empty.
    bool isEmpty() const;

    EquationPreviewPanel *previewPanel() const { return m_preview; }
    QPlainTextEdit *textEdit() const { return m_editor; }

private:
    QPlainTextEdit *m_editor = nullptr;
    EquationPreviewPanel *m_preview = nullptr;
};
