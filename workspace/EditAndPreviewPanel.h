#pragma once

#include <QWidget>

class EquationPreviewPanel;
class LatexEditorWidget;
class QPlainTextEdit;
class QSplitter;

// The LaTeX page: the live preview above the LaTeX source editor, in one
// vertical splitter.
class EditAndPreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EditAndPreviewPanel(QWidget *parent = nullptr);

    // Inserts plain text at the editor's cursor.
    void insertText(const QString &text);
    // True without an editor, or when the editor's text, trimmed, is empty.
    bool isEmpty() const;

    QPlainTextEdit *textEdit() const;
    EquationPreviewPanel *previewPanel() const { return preview; }
    LatexEditorWidget *editor() const { return editorWidget; }
    QSplitter *splitterWidget() const { return splitter; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Halves the splitter once, the first time its panes have a height.
    void initializeSplit();

    QSplitter *splitter = nullptr;
    EquationPreviewPanel *preview = nullptr;
    LatexEditorWidget *editorWidget = nullptr;
    bool splitInitialized = false;
    bool splitting = false;
};
