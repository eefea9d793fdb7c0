#pragma once

#include <QWidget>

class LatexPlainTextEdit;
class LineNumberArea;
class QPlainTextEdit;

// The LaTeX source editor: a highlighted plain-text edit with a line-number
// gutter and a highlighted current line. Users work on editor() directly.
class LatexEditorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LatexEditorWidget(QWidget *parent = nullptr);
    ~LatexEditorWidget() override;

    QPlainTextEdit *editor() const;
    LineNumberArea *gutter() const { return lineNumberArea; }

    void highlightCurrentLine();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshGutter();

    LatexPlainTextEdit *textEdit = nullptr;
    LineNumberArea *lineNumberArea = nullptr;
};
