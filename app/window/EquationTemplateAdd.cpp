/*
 * Runs the dialogs that add, change and delete equation templates and their groups, and writes the
 * results to EquationTemplateStore. Adding a template may finish after beginAddTemplate() has
 * returned: it shows a busy overlay, picks a capture function by editor mode, and that function
 * obtains the equation data and a PNG through templateSnapshotSources(). The paths meet in
 * finishTemplateSnapshot(), which asks for a name and saves. A finish callback travels along to
 * remove the overlay, and every path has to call it before it opens a dialog or alert. The success
 * callbacks run only after the store has reported success.
 */
#include "app/window/EquationTemplateAdd.h"

#include "app/widgets/TarvequilloAlerts.h"
#include "app/widgets/TarvequilloBusyOverlay.h"
#include "app/window/TemplateSnapshotSources.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "templates/EquationTemplateEditorDialog.h"
#include "templates/EquationTemplateGroupEditorDialog.h"
#include "templates/EquationTemplateStore.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>

namespace EquationTemplateAdd {
namespace {

using Finish = std::function<void()>;
using Saved = std::function<void()>;

// Translates at the time of the call. Callers mark their literals with QT_TRANSLATE_NOOP under the
// context "QObject", which must match the context used here or the translation is not found.
void warn(QWidget *parent, const char *text)
{
    showWarningAlert(parent, QCoreApplication::translate("QObject", "Tarvequillo"),
                     QCoreApplication::translate("QObject", text));
}

// Fills gaps in what a render service reports: an empty title becomes the program name, and an
// empty text is replaced by the title. A title "Timeout" without text therefore appears as both
// heading and message.
void serviceError(QWidget *parent, const QString &title, const QString &text)
{
    showWarningAlert(parent, title.isEmpty() ? QCoreApplication::translate("QObject", "Tarvequillo") : title,
                     text.isEmpty() ? title : text);
}

double screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Cancelling ends silently, while an empty name gives a warning and stores nothing. The pixmap
// serves the dialog only; the store receives the original PNG bytes.
void promptAndSaveTemplate(const QByteArray &thumbnail, const QByteArray &data, qint64 groupId, QWidget *parent,
                           const Saved &onSaved)
{
    EquationTemplateEditorDialog dialog(parent);
    // New entries use mode 0 here and in beginAddGroup(); the two modify functions pass 1.
    dialog.setMode(0);
    QPixmap preview;
    preview.loadFromData(thumbnail, "PNG");
    dialog.setPreviewImage(preview);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.templateName();
    if (name.isEmpty()) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Please input equation name ..."));
        return;
    }
    if (EquationTemplateStore::instance().addTemplate(name, thumbnail, data, groupId)) {
        if (onSaved)
            onSaved();
    } else {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Failed to save formula template"));
    }
}

// Needs both parts: an image without equation data is refused with the same warning as a missing
// image.
void finishTemplateSnapshot(QWidget *parent, const QByteArray &thumbnail, const QByteArray &data, qint64 groupId,
                            const Saved &onSaved, const Finish &finish)
{
    finish(); // the overlay goes before any dialog opens
    if (thumbnail.isEmpty() || data.isEmpty()) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Formula Image is empty"));
        return;
    }
    promptAndSaveTemplate(thumbnail, data, groupId, parent, onSaved);
}

// The view state of a panel, rendered as PNG, then the naming dialog.
void renderViewStateThenSave(QWidget *parent, QObject *context, const QByteArray &data, qint64 groupId,
                             const Saved &onSaved, const Finish &finish,
                             const std::function<void(TemplateSnapshotSources::BytesDone, TemplateSnapshotSources::Failed)>
                                 &exportViewState,
                             const TemplateSnapshotSources::ViewStateRenderer &render)
{
    // The parent may be destroyed before a callback runs; the QPointer then reads as null instead
    // of dangling.
    QPointer<QWidget> guard(parent);
    // The callbacks capture by value because they may run after this function has returned, when
    // its reference parameters are no longer valid. That also copies the renderer and the finish
    // callback.
    exportViewState(
        [=](const QByteArray &viewState) {
            if (viewState.isEmpty()) {
                finish();
                warn(guard, QT_TRANSLATE_NOOP("QObject", "Formula Image is empty"));
                return;
            }
            render(
                viewState, screenScale(), context,
                [=](const QByteArray &png) {
                    // With the parent gone there is nowhere to ask for a name, so the snapshot is
                    // dropped without a message.
                    if (!guard) {
                        finish();
                        return;
                    }
                    finishTemplateSnapshot(guard, png, data, groupId, onSaved, finish);
                },
                [=](const QString &title, const QString &text) {
                    finish();
                    serviceError(guard, title, text);
                });
        },
        [=] {
            finish();
            warn(guard, QT_TRANSLATE_NOOP("QObject", "Failed to export formula"));
        });
}

void captureLatexInstantSnapshot(EditAndPreviewPanel *page, QWidget *parent, qint64 groupId, const Saved &onSaved,
                                 const Finish &finish)
{
    const TemplateSnapshotSources &sources = templateSnapshotSources();
    EquationPreviewPanel *preview = page->previewPanel();
    if (!preview || !sources.previewHasContent(preview)) {
        finish();
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Equation content is empty"));
        return;
    }
    // Taken before the export starts, so edits made while the image is being rendered do not
    // change the data that gets stored.
    const QByteArray data = sources.previewEquationData(preview);
    const auto exportViewState = sources.exportPreviewViewState;
    renderViewStateThenSave(
        parent, parent, data, groupId, onSaved, finish,
        [exportViewState, preview](auto done, auto failed) { exportViewState(preview, done, failed); },
        sources.renderLatexViewState);
}

// Same course as the LaTeX capture, but the page rather than the parent is handed to the renderer
// as context.
void captureVisualSnapshot(VisualEquationEditorPanel *page, QWidget *parent, qint64 groupId, const Saved &onSaved,
                           const Finish &finish)
{
    const TemplateSnapshotSources &sources = templateSnapshotSources();
    if (!page || page->isEmpty()) {
        finish();
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Equation content is empty"));
        return;
    }
    const QByteArray data = sources.visualEquationData(page);
    const auto exportViewState = sources.exportVisualViewState;
    renderViewStateThenSave(
        parent, page, data, groupId, onSaved, finish,
        [exportViewState, page](auto done, auto failed) { exportViewState(page, done, failed); },
        sources.renderVisualViewState);
}

// The page must not be null; beginAddTemplate() checks that. This path skips the view state and
// makes the image from the PDF the engine has already produced.
void captureLaTeXEngineSnapshot(LaTeXEnginePanel *page, QWidget *parent, qint64 groupId, const Saved &onSaved,
                                const Finish &finish)
{
    const TemplateSnapshotSources &sources = templateSnapshotSources();
    if (!sources.engineHasRenderedOutput(page)) {
        finish();
        // Without output there are two cases: a blank source means there is no equation, any other
        // source means it has no rendered result yet.
        warn(parent, page->latexSource().trimmed().isEmpty() ? QT_TRANSLATE_NOOP("QObject", "Equation content is empty")
                                                             : QT_TRANSLATE_NOOP("QObject", "Formula Image is empty"));
        return;
    }
    const QByteArray data = sources.engineEquationData(page);
    const QByteArray pdf = sources.engineRenderedOutput(page);
    // The worker gets its own copy of the function, so it does not read the shared sources object
    // from another thread.
    const auto rasterize = sources.pdfFirstPageToPng;
    QPointer<QWidget> guard(parent);
    // Rasterising a page takes a while: off the main thread, on its own copy
    // of the PDF; the result comes back through the application object.
    QThreadPool::globalInstance()->start([=] {
        const QByteArray png = rasterize(pdf);
        // The queued call runs in the application object's thread, where the guard can be checked
        // and dialogs may be opened.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] {
                if (!guard) {
                    finish();
                    return;
                }
                finishTemplateSnapshot(guard, png, data, groupId, onSaved, finish);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

// Only the page that belongs to the mode is looked at, so the other two may be null. The group is
// checked before the overlay is shown, which is why that early return has nothing to dismiss.
void beginAddTemplate(EquationEditorMode mode, EditAndPreviewPanel *latexPage, LaTeXEnginePanel *enginePage,
                      VisualEquationEditorPanel *visualPage, qint64 groupId, QWidget *parent,
                      std::function<void()> onSaved)
{
    if (groupId <= 0) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "No formula template group selected"));
        return;
    }
    std::shared_ptr<TarvequilloBusyOverlay> overlay = TarvequilloBusyOverlay::show(parent);
    // Holds the overlay: it also goes when the last copy of this callback does.
    const Finish finish = [overlay] {
        if (overlay)
            overlay->dismiss();
    };
    // Capturing by reference is fine here, because this lambda is called only within this function
    // and is not passed on.
    const auto emptyCase = [&] {
        finish();
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Equation content is empty"));
    };
    switch (mode) {
    case EquationEditorMode::LaTeX:
        if (!latexPage || latexPage->isEmpty())
            return emptyCase();
        return captureLatexInstantSnapshot(latexPage, parent, groupId, onSaved, finish);
    case EquationEditorMode::LaTeXEngine:
        if (!enginePage || enginePage->latexSource().trimmed().isEmpty())
            return emptyCase();
        return captureLaTeXEngineSnapshot(enginePage, parent, groupId, onSaved, finish);
    case EquationEditorMode::Visual:
        if (!visualPage || visualPage->isEmpty())
            return emptyCase();
        return captureVisualSnapshot(visualPage, parent, groupId, onSaved, finish);
    }
}

// The dialog supplies a new name only; image and equation data are written back as they were,
// together with the given group. Ids below 1 are ignored silently, whereas adding to an invalid
// group gives a warning.
void beginModifyTemplate(const EquationTemplateEntry &entry, qint64 groupId, QWidget *parent,
                         std::function<void()> onSaved)
{
    if (entry.id < 1 || groupId < 1)
        return;
    EquationTemplateEditorDialog dialog(parent);
    dialog.setMode(1);
    dialog.setTemplateName(entry.name);
    if (!entry.image.isEmpty()) {
        QPixmap preview;
        preview.loadFromData(entry.image, "PNG");
        dialog.setPreviewImage(preview);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.templateName();
    if (name.isEmpty()) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Please input equation name ..."));
        return;
    }
    if (EquationTemplateStore::instance().updateTemplate(entry.id, name, entry.image, entry.data, groupId)) {
        if (onSaved)
            onSaved();
    } else {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Failed to save formula template"));
    }
}

// False means either an invalid id, which never reaches the store, or a deletion the store did not
// carry out. Nothing is asked or shown here, so both are up to the caller.
bool deleteTemplate(const EquationTemplateEntry &entry)
{
    return entry.id > 0 && EquationTemplateStore::instance().deleteTemplate(entry.id);
}

void beginAddGroup(EquationEditorMode mode, QWidget *parent, std::function<void(qint64 groupId)> onAdded)
{
    EquationTemplateGroupEditorDialog dialog(parent);
    dialog.setMode(0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.groupName();
    if (name.isEmpty()) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Please input equation group name ..."));
        return;
    }
    // The store's return value is both result and id: a positive number is the new group, which
    // onAdded receives, and anything else counts as failure.
    const qint64 id = EquationTemplateStore::instance().addGroup(name, mode);
    if (id > 0) {
        if (onAdded)
            onAdded(id);
    } else {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Failed to save formula template group"));
    }
}

// An id below 1 returns without a message. Cancelling also leaves the group unchanged, and an
// empty name is refused with a warning.
void beginModifyGroup(qint64 groupId, const QString &groupName, EquationEditorMode mode, QWidget *parent,
                      std::function<void()> onSaved)
{
    if (groupId < 1)
        return;
    EquationTemplateGroupEditorDialog dialog(parent);
    dialog.setMode(1);
    dialog.setGroupName(groupName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.groupName();
    if (name.isEmpty()) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Please input equation group name ..."));
        return;
    }
    if (EquationTemplateStore::instance().updateGroup(groupId, name, mode)) {
        if (onSaved)
            onSaved();
    } else {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Failed to save formula template group"));
    }
}

bool deleteGroup(qint64 groupId)
{
    return groupId > 0 && EquationTemplateStore::instance().deleteGroup(groupId);
}

} // namespace EquationTemplateAdd
