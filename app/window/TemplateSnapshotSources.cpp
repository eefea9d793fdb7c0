/*
 * Supplies the replaceable functions through which template snapshots read panels and produce
 * images. All callers share one mutable set, so replacing a member affects later uses until
 * resetTemplateSnapshotSources() restores the defaults. By default, exports and renders report
 * failure and equation data is empty.
 */
#include "app/window/TemplateSnapshotSources.h"

#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QCoreApplication>

namespace {

QString unavailable()
{
    return QCoreApplication::translate("QObject", "The render service is not available.");
}

TemplateSnapshotSources defaults()
{
    TemplateSnapshotSources s;
    s.previewHasContent = [](EquationPreviewPanel *preview) { return preview && preview->hasRenderableContent(); };
    s.previewEquationData = [](EquationPreviewPanel *) { return QByteArray(); };
    // Calls failed before returning, so callers must cope with a callback that runs immediately.
    s.exportPreviewViewState = [](EquationPreviewPanel *, TemplateSnapshotSources::BytesDone,
                                  TemplateSnapshotSources::Failed failed) { failed(); };
    s.renderLatexViewState = [](const QByteArray &, double, QObject *, TemplateSnapshotSources::BytesDone,
                                TemplateSnapshotSources::ServiceFailed failed) { failed(QString(), unavailable()); };
    s.engineHasRenderedOutput = [](LaTeXEnginePanel *page) { return page->hasRenderedOutput(); };
    s.engineRenderedOutput = [](LaTeXEnginePanel *page) { return page->renderedOutput(); };
    s.engineEquationData = [](LaTeXEnginePanel *) { return QByteArray(); };
    s.pdfFirstPageToPng = [](const QByteArray &) { return QByteArray(); };
    s.visualEquationData = [](VisualEquationEditorPanel *) { return QByteArray(); };
    s.exportVisualViewState = [](VisualEquationEditorPanel *, TemplateSnapshotSources::BytesDone,
                                 TemplateSnapshotSources::Failed failed) { failed(); };
    // This is a copy, so replacing renderLatexViewState later leaves the visual renderer as it is.
    s.renderVisualViewState = s.renderLatexViewState;
    return s;
}

} // namespace

TemplateSnapshotSources &templateSnapshotSources()
{
    static TemplateSnapshotSources sources = defaults();
    return sources;
}

void resetTemplateSnapshotSources()
{
    // Assigns into the existing object, so references obtained earlier stay valid and see the
    // defaults.
    templateSnapshotSources() = defaults();
}
