#pragma once

#include "export/EquationPage.h"

#include <QWidget>

class EquationPreviewPanel;
class LatexEditorWidget;
class QPlainTextEdit;
class QSplitter;

// The LaTeX page: the live preview above the LaTeX source editor, in one
// vertical splitter.
class EditAndPreviewPanel : public QWidget, public EquationPage
{
    Q_OBJECT
public:
    explicit EditAndPreviewPanel(QWidget *parent = nullptr);

    // Inserts plain text at the editor's cursor, a space apart from a control
    // word that it would otherwise join (LaTeXInsertion.h).
    void insertText(const QString &text);
    // True without an editor, or when the editor's text, trimmed, is empty.
    bool isEmpty() const override;

    // The page face (EditAndPreviewPanelPage.cpp); LaTeX goes in as text.
    bool hasExportableResult() const override;
    bool acceptsLatex() const override { return true; }
    void insertLatex(const QString &latex) override { insertText(latex); }
    void insertTemplate(const QByteArray &record, const QString &latex) override;
    // The record's LaTeX replaces the editor's text; its style goes to the preview.
    void loadOfficeEquation(const OvexIM::Node::Equation &equation) override;
    QByteArray equationRecordData() const override;
    bool requestPicture(const EquationPictureRequest &request) override;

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
