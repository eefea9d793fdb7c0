#pragma once

// Where the save-as-template flow gets an equation's data and thumbnail from:
// one entry per call on a workspace panel or a render service. The defaults
// make those calls; tests replace entries to play a panel or a service.

#include <QByteArray>
#include <QString>

#include <functional>

class EquationPreviewPanel;
class LaTeXEnginePanel;
class QObject;
class VisualEquationEditorPanel;

struct TemplateSnapshotSources
{
    using BytesDone = std::function<void(const QByteArray &)>;
    using Failed = std::function<void()>;
    using ServiceFailed = std::function<void(const QString &title, const QString &text)>;
    // Renders view-state bytes as a thumbnail PNG, one pixel a point times the
    // scale; calls back on the main thread.
    using ViewStateRenderer = std::function<void(const QByteArray &viewState, double scale, QObject *context,
                                                 BytesDone done, ServiceFailed failed)>;

    // LaTeX mode
    std::function<bool(EquationPreviewPanel *)> previewHasContent;
    std::function<QByteArray(EquationPreviewPanel *)> previewEquationData;
    std::function<void(EquationPreviewPanel *, BytesDone, Failed)> exportPreviewViewState;
    ViewStateRenderer renderLatexViewState;
    // LaTeX engine mode
    std::function<bool(LaTeXEnginePanel *)> engineHasRenderedOutput;
    std::function<QByteArray(LaTeXEnginePanel *)> engineRenderedOutput;
    std::function<QByteArray(LaTeXEnginePanel *)> engineEquationData;
    std::function<QByteArray(const QByteArray &pdf)> pdfFirstPageToPng; // any thread
    // Visual mode
    std::function<QByteArray(VisualEquationEditorPanel *)> visualEquationData;
    std::function<void(VisualEquationEditorPanel *, BytesDone, Failed)> exportVisualViewState;
    ViewStateRenderer renderVisualViewState;
};

// The process-wide sources (main thread).
TemplateSnapshotSources &templateSnapshotSources();
// Puts back the defaults.
void resetTemplateSnapshotSources();
