/*
 * Fills the table of functions that read a panel's equation and turn it into a thumbnail. The
 * panel entries forward to the panel they are given, which must not be null, and both render
 * entries come from pngRenderer. One mutable table serves the whole process, so a replaced entry
 * stays replaced until resetTemplateSnapshotSources refills it.
 */
#include "mainwindow/TemplateSnapshotSources.h"

#include "editor/frontend/VisualEquationEditorPanel.h"
#include "export/PdfFirstPage.h"
#include "export/PictureFormat.h"
#include "services/LaTeXVantirRenderClient.h"
#include "services/VisualEquationCloudClient.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

namespace {

// The render service draws PNGs at print resolution (300 ppi times the scale
// factor); a thumbnail is one pixel a point times the screen's scale, as the
// seeded ones are, or the template list shows it four times their size.
constexpr double kThumbnailPrintRatio = 72.0 / 300.0;

// PNG of a view state through a render client.
template <typename Client, typename Call>
TemplateSnapshotSources::ViewStateRenderer pngRenderer(Call call)
{
    // The client's instance is looked up at each render, not when the table is filled. At scale 2
    // the service is asked for 2 * 72 / 300 = 0.48, which at 300 ppi is 144 pixels an inch, or two
    // a point.
    return [call](const QByteArray &viewState, double scale, QObject *context, TemplateSnapshotSources::BytesDone done,
                  TemplateSnapshotSources::ServiceFailed failed) {
        (Client::instance().*call)(
            viewState, static_cast<int>(PictureFormat::Png), scale * kThumbnailPrintRatio,
            [done](const typename Client::RenderResult &result) { done(result.content); }, failed, context);
    };
}

TemplateSnapshotSources defaults()
{
    TemplateSnapshotSources s;
    s.previewHasContent = [](EquationPreviewPanel *preview) { return preview->hasRenderableContent(); };
    s.previewEquationData = [](EquationPreviewPanel *preview) { return preview->serializedEquation(); };
    s.exportPreviewViewState = [](EquationPreviewPanel *preview, TemplateSnapshotSources::BytesDone done,
                                  TemplateSnapshotSources::Failed failed) { preview->exportViewState(done, failed); };
    s.renderLatexViewState = pngRenderer<LaTeXVantirRenderClient>(&LaTeXVantirRenderClient::renderContent);
    s.engineHasRenderedOutput = [](LaTeXEnginePanel *page) { return page->hasRenderedOutput(); };
    s.engineRenderedOutput = [](LaTeXEnginePanel *page) { return page->renderedOutput(); };
    s.engineEquationData = [](LaTeXEnginePanel *page) { return page->serializedEquationInfo(); };
    s.pdfFirstPageToPng = renderPdfFirstPageToPng;
    s.visualEquationData = [](VisualEquationEditorPanel *page) { return page->equationRecordData(); };
    s.exportVisualViewState = [](VisualEquationEditorPanel *page, TemplateSnapshotSources::BytesDone done,
                                 TemplateSnapshotSources::Failed failed) { page->exportViewState(done, failed); };
    s.renderVisualViewState = pngRenderer<VisualEquationCloudClient>(&VisualEquationCloudClient::renderViewState);
    return s;
}

} // namespace

TemplateSnapshotSources &templateSnapshotSources()
{
    // Built at the first call and returned by reference, so assigning to an entry changes what
    // later callers get.
    static TemplateSnapshotSources sources = defaults();
    return sources;
}

void resetTemplateSnapshotSources()
{
    // Assigns into the same object, so references taken earlier stay valid.
    templateSnapshotSources() = defaults();
}
