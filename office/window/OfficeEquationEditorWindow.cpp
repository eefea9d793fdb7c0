/*
 * Decides in closeEvent whether a close goes through, is refused or starts an export. The cases
 * are tested in order: approved, export running, empty editor, no exportable result, and last the
 * question. closeApproved is not taken back once set, while exportInProgress holds off closing
 * until the owner calls markExportDone or clearExportInProgress.
 */
#include "office/window/OfficeEquationEditorWindow.h"

#include "ui/TarvequilloAlerts.h"

#include <QCloseEvent>

OfficeEquationEditorWindow::Context::~Context() = default;

OfficeEquationEditorWindow::OfficeEquationEditorWindow(std::shared_ptr<Context> context, QWidget *parent)
    : EquationEditorWindow(parent)
    , context(std::move(context))
{
    // An accepted close also deletes the window, so outside pointers to it must expect that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Equation Editor"));
    resize(1230, 640);
    refreshTemplatePanel();
}

OfficeEquationEditorWindow::~OfficeEquationEditorWindow()
{
    context.reset();
}

void OfficeEquationEditorWindow::markExportDone()
{
    // Approves the close but does not perform it; the owner still has to call close().
    closeApproved = true;
    exportInProgress = false;
}

void OfficeEquationEditorWindow::clearExportInProgress()
{
    exportInProgress = false;
}

void OfficeEquationEditorWindow::closeEvent(QCloseEvent *event)
{
    if (closeApproved) {
        QWidget::closeEvent(event);
        return;
    }
    if (exportInProgress) {
        event->ignore();
        return;
    }
    if (isEditorEmpty()) {
        closeApproved = true;
        QWidget::closeEvent(event);
        return;
    }
    if (!hasExportableResult()) {
        event->ignore();
        showWarningAlert(this, tr("Tarvequillo"), tr("Cannot export this equation yet."));
        return;
    }
    if (askQuestion(this, tr("Export Equation"), tr("Are you sure you want to export this equation?"))) {
        event->ignore();
        // Set before the signal: a directly connected slot may finish or fail the export during
        // the emit, and setting the flag afterwards would overwrite that outcome.
        exportInProgress = true;
        emit exportRequested(this);
        return;
    }
    closeApproved = true;
    QWidget::closeEvent(event);
}
