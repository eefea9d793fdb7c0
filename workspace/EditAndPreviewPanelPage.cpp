// The LaTeX page as an equation page: the preview holds the result, the
// view-state service draws its picture.
#include "workspace/EditAndPreviewPanel.h"

#include "proto/Schemas.h"
#include "services/LaTeXVantirRenderClient.h"
#include "workspace/EquationPreviewPanel.h"

#include <QPlainTextEdit>
#include <QPointer>

bool EditAndPreviewPanel::hasExportableResult() const
{
    return preview && preview->hasRenderableContent();
}

void EditAndPreviewPanel::insertTemplate(const QByteArray &, const QString &latex)
{
    if (!latex.isEmpty())
        insertText(latex);
}

void EditAndPreviewPanel::loadOfficeEquation(const OvexIM::Node::Equation &equation)
{
    if (QPlainTextEdit *edit = textEdit())
        edit->setPlainText(QString::fromStdString(equation.latex()));
    if (preview)
        preview->applyEquationStyle(equation);
}

QByteArray EditAndPreviewPanel::equationRecordData() const
{
    return preview ? preview->serializedEquation() : QByteArray();
}

// Goes to the service whether or not the preview has laid the text out: an
// empty view state is the failure then.
bool EditAndPreviewPanel::requestPicture(const EquationPictureRequest &request)
{
    if (!preview)
        return false;
    QPointer<EquationPreviewPanel> panel(preview);
    const auto render = [panel, request](const QByteArray &bytes) {
        LaTeXVantirRenderClient::instance().renderContent(
            bytes, static_cast<int>(request.format), request.scale,
            EquationPictureSteps::onPicture(panel, request,
                                            [panel](EquationPagePicture &picture) {
                                                picture.record = panel->serializedEquation();
                                                picture.latex = panel->latexText();
                                            }),
            EquationPictureSteps::onServiceFailed(request), panel);
    };
    preview->exportViewState(EquationPictureSteps::onViewState(preview, request, render),
                             EquationPictureSteps::onViewStateFailed(request));
    return true;
}
