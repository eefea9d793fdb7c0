// Hand-over of the pages' content from a closed main window to the next one.
#include "mainwindow/EquationEditorWindow.h"

#include "editor/frontend/VisualEquationEditorPanel.h"
#include "proto/Schemas.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QPlainTextEdit>

// Pages that were never built are left out. The two flags tell a built but blank page from one
// never opened, so restoreWork builds only what was in use.
EquationEditorWork EquationEditorWindow::work() const
{
    EquationEditorWork w;
    w.mode = m_mode;
    if (m_latexPage && m_latexPage->textEdit()) {
        w.hasLatex = true;
        w.latex = m_latexPage->textEdit()->toPlainText();
    }
    if (m_latexEnginePage) {
        w.hasEngine = true;
        w.enginePreamble = m_latexEnginePage->preambleSource();
        w.engineBody = m_latexEnginePage->latexSource();
        w.engineRecord = m_latexEnginePage->serializedEquationInfo();
    }
    if (m_visualPage)
        w.visualRecord = m_visualPage->equationRecordData();
    return w;
}

void EquationEditorWindow::restoreWork(const EquationEditorWork &w)
{
    if (w.hasLatex) {
        ensureLatexInstantPage();
        if (QPlainTextEdit *edit = m_latexPage->textEdit())
            edit->setPlainText(w.latex);
    }
    if (w.hasEngine) {
        ensureLatexEnginePage();
        OvexIM::Node::Equation record;
        if (!w.engineRecord.isEmpty() && record.ParseFromArray(w.engineRecord.constData(), int(w.engineRecord.size())))
            m_latexEnginePage->loadOfficeEquation(record);
        // The sources go in last, so the text as it stood in the editors is what remains set,
        // whether or not there was a record to parse.
        m_latexEnginePage->setSources(w.enginePreamble, w.engineBody);
    }
    if (!w.visualRecord.isEmpty()) {
        ensureVisualPage();
        m_visualPage->loadEquationRecordData(w.visualRecord);
        syncVisualToolBar();
    }
    // The mode is set once the pages hold their content. Building a page above does not by itself
    // choose which one is shown.
    setEditorMode(w.mode);
}
