/*
 * Runs the dialogs and store writes behind adding, renaming and deleting formula templates and
 * their groups. Adding a template is the long path: a busy overlay goes up, the current page is
 * turned into a PNG and its equation data, the overlay comes down, and a naming dialog leads to
 * the write. The snapshot steps finish in callbacks, so they carry copies of what they need and
 * watch the parent window through a guarded pointer. The other flows run to their end before they
 * return. The success callback runs only after a write that succeeded.
 */
#include "mainwindow/EquationTemplateAdd.h"

#include "ui/TarvequilloAlerts.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "mainwindow/TemplateSnapshotSources.h"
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

#include <algorithm>
#include <memory>
#include <optional>

namespace EquationTemplateAdd {
namespace {

using Finish = std::function<void()>;
using Saved = std::function<void()>;

// The text is an untranslated source string, marked with QT_TRANSLATE_NOOP under the "QObject"
// context; a string marked under another context would show untranslated.
void warn(QWidget *parent, const char *text)
{
    showWarningAlert(parent, QCoreApplication::translate("QObject", "Tarvequillo"),
                     QCoreApplication::translate("QObject", text));
}

// A missing part is filled in: with no title the application name heads the alert, and with no
// text the title is repeated as the message.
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

// The tail of every naming flow: an empty name and a failed write each get their alert.
void storeNamed(QWidget *parent, const QString &name, const char *emptyAlert, const char *failedAlert,
                const std::function<bool()> &write, const std::function<void()> &onSaved)
{
    // An empty name stops here, before the write is tried. The flow then ends; the naming dialog
    // is not opened again.
    if (name.isEmpty())
        return warn(parent, emptyAlert);
    // The reason is read straight after the failed write, before another store call could replace
    // it.
    if (!write()) {
        // The database's reason (a read-only folder, a full disk) goes with it.
        const QString why = EquationTemplateStore::instance().lastWriteProblem();
        showWarningAlert(parent, QCoreApplication::translate("QObject", "Tarvequillo"),
                         why.isEmpty() ? QCoreApplication::translate("QObject", failedAlert)
                                       : QCoreApplication::translate("QObject", failedAlert) + QLatin1Char('\n') + why);
        return;
    }
    if (onSaved)
        onSaved();
}

const char *const kNameEmpty = QT_TRANSLATE_NOOP("QObject", "Please input equation name ...");
const char *const kGroupNameEmpty = QT_TRANSLATE_NOOP("QObject", "Please input equation group name ...");
const char *const kTemplateNotSaved = QT_TRANSLATE_NOOP("QObject", "Failed to save formula template");
const char *const kGroupNotSaved = QT_TRANSLATE_NOOP("QObject", "Failed to save formula template group");
const char *const kGroupNameTaken =
    QT_TRANSLATE_NOOP("QObject", "A formula template group of this name already exists");

// The store keeps one group of a name in a mode and refuses a second without
// a reason of its own: the user is told which, not just that saving failed.
bool groupNameTaken(const QString &name, EquationEditorMode mode, qint64 except)
{
    // The comparison is exact and case-sensitive, so "Sum" and "sum" may both exist. When
    // renaming, except is the group's own id, so keeping the old name is no clash; when adding it
    // is 0, which spares no stored group, as valid ids start at 1.
    const QList<EquationTemplateGroupInfo> groups = EquationTemplateStore::instance().groups(mode);
    return std::any_of(groups.cbegin(), groups.cend(), [&](const EquationTemplateGroupInfo &group) {
        return group.id != except && group.name == name;
    });
}

// Runs a naming dialog made on the heap with the window as parent: a window
// closed while the dialog runs takes the dialog with it, which one on the
// stack would not survive. No name when it was cancelled or went with the window.
template <typename Dialog>
std::optional<QString> askName(QWidget *parent, const std::function<void(Dialog &)> &setUp,
                               QString (Dialog::*name)() const)
{
    // exec() runs its own event loop, in which the parent can be destroyed. The QPointer then
    // turns null, and the check after exec() keeps the dead dialog from being read or deleted
    // twice.
    QPointer<Dialog> dialog = new Dialog(parent);
    setUp(*dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return std::nullopt;
    // The name is copied out before the dialog is deleted.
    const QString text = ((*dialog).*name)();
    delete dialog;
    if (!accepted)
        return std::nullopt;
    // An accepted but empty name is returned as an empty string, not as nullopt: storeNamed
    // answers it with an alert, while a cancelled dialog ends silently.
    return text;
}

void promptAndSaveTemplate(const QByteArray &thumbnail, const QByteArray &data, qint64 groupId, QWidget *parent,
                           const Saved &onSaved)
{
    const std::optional<QString> named = askName<EquationTemplateEditorDialog>(
        parent,
        [&](EquationTemplateEditorDialog &dialog) {
            dialog.setMode(0);
            QPixmap preview;
            preview.loadFromData(thumbnail, "PNG");
            dialog.setPreviewImage(preview);
        },
        &EquationTemplateEditorDialog::templateName);
    // This also covers a parent destroyed during the dialog, so parent is not touched after that.
    if (!named)
        return;
    const QString name = *named;
    // storeNamed calls the lambda before it returns, so capturing the locals by reference is sound
    // here.
    storeNamed(
        parent, name, kNameEmpty, kTemplateNotSaved,
        [&] { return EquationTemplateStore::instance().addTemplate(name, thumbnail, data, groupId); }, onSaved);
}

void finishTemplateSnapshot(QWidget *parent, const QByteArray &thumbnail, const QByteArray &data, qint64 groupId,
                            const Saved &onSaved, const Finish &finish)
{
    finish(); // the overlay goes before any dialog opens
    // Both parts are needed: the thumbnail for the list and the data for the equation itself. If
    // either is missing, no name is asked for.
    if (thumbnail.isEmpty() || data.isEmpty()) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Formula Image is empty"));
        return;
    }
    promptAndSaveTemplate(thumbnail, data, groupId, parent, onSaved);
}

void contentIsEmpty(QWidget *parent, const Finish &finish)
{
    // The overlay comes down first, so that it does not cover the window while the alert waits for
    // an answer.
    finish();
    warn(parent, QT_TRANSLATE_NOOP("QObject", "Equation content is empty"));
}

// The panel's view state, rendered as PNG at the screen's scale, then the
// naming dialog. Shared by the LaTeX and the visual mode.
template <typename Panel>
void captureViewStateSnapshot(Panel *panel, bool hasContent, QObject *context,
                              const std::function<QByteArray(Panel *)> &equationData,
                              const std::function<void(Panel *, TemplateSnapshotSources::BytesDone,
                                                       TemplateSnapshotSources::Failed)> &exportViewState,
                              const TemplateSnapshotSources::ViewStateRenderer &render, QWidget *parent,
                              qint64 groupId, const Saved &onSaved, const Finish &finish)
{
    if (!panel || !hasContent)
        return contentIsEmpty(parent, finish);
    // The data is taken before the export starts, and the callbacks keep this copy, so they need
    // not go back to the panel, which may be gone by then.
    const QByteArray data = equationData(panel);
    QPointer<QWidget> guard(parent);
    // The callbacks may run after this function has returned, so they capture by value; this also
    // copies the renderer and the two handlers that came in as references. Each way out calls
    // finish, or the overlay would stay up.
    exportViewState(
        panel,
        [=](const QByteArray &viewState) {
            if (viewState.isEmpty()) {
                finish();
                warn(guard, QT_TRANSLATE_NOOP("QObject", "Formula Image is empty"));
                return;
            }
            render(
                viewState, screenScale(), context,
                [=](const QByteArray &png) {
                    // With the window gone there is nothing to parent a dialog to, so the snapshot
                    // is dropped and only the overlay is ended.
                    if (!guard)
                        return finish();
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
    const TemplateSnapshotSources &s = templateSnapshotSources();
    EquationPreviewPanel *preview = page->previewPanel();
    // The null test comes first, so previewHasContent is not called without a preview; a null
    // preview then ends in the empty-content alert.
    captureViewStateSnapshot(preview, preview && s.previewHasContent(preview), parent, s.previewEquationData,
                             s.exportPreviewViewState, s.renderLatexViewState, parent, groupId, onSaved, finish);
}

void captureVisualSnapshot(VisualEquationEditorPanel *page, QWidget *parent, qint64 groupId, const Saved &onSaved,
                           const Finish &finish)
{
    const TemplateSnapshotSources &s = templateSnapshotSources();
    captureViewStateSnapshot(page, page && !page->isEmpty(), page, s.visualEquationData, s.exportVisualViewState,
                             s.renderVisualViewState, parent, groupId, onSaved, finish);
}

void captureLaTeXEngineSnapshot(LaTeXEnginePanel *page, QWidget *parent, qint64 groupId, const Saved &onSaved,
                                const Finish &finish)
{
    const TemplateSnapshotSources &sources = templateSnapshotSources();
    // Two cases look alike here: a blank source gets the empty-content alert, while a source with
    // no rendered output yet gets the empty-image one.
    if (!sources.engineHasRenderedOutput(page)) {
        if (page->latexSource().trimmed().isEmpty())
            return contentIsEmpty(parent, finish);
        finish();
        warn(parent, QT_TRANSLATE_NOOP("QObject", "Formula Image is empty"));
        return;
    }
    // Everything the page has to supply is read here on the main thread; the pool task gets the
    // PDF bytes and the function, not the page.
    const QByteArray data = sources.engineEquationData(page);
    const QByteArray pdf = sources.engineRenderedOutput(page);
    const auto rasterize = sources.pdfFirstPageToPng;
    QPointer<QWidget> guard(parent);
    // The rest of the flow, with the overlay's handle, is made, run and ended
    // on the main thread; the pool task only carries a pointer to it.
    using Rest = std::function<void(const QByteArray &)>;
    auto *rest = new Rest([=](const QByteArray &png) {
        // The guard is tested only when this runs, back on the main thread, where widgets are
        // created and destroyed.
        if (!guard)
            return finish();
        finishTemplateSnapshot(guard, png, data, groupId, onSaved, finish);
    });
    // Rasterising a page takes a while: off the main thread, on its own copy
    // of the PDF; the result comes back through the application object.
    QThreadPool::globalInstance()->start([pdf, rasterize, rest] {
        const QByteArray png = rasterize(pdf);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [rest, png] {
                // The unique_ptr takes ownership on the main thread, so the callback and its copy
                // of the overlay handle are destroyed here, after the run. An empty PNG goes the
                // same way and ends in the empty-image alert.
                const std::unique_ptr<Rest> run(rest);
                (*run)(png);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

void beginAddTemplate(EquationEditorMode mode, EditAndPreviewPanel *latexPage, LaTeXEnginePanel *enginePage,
                      VisualEquationEditorPanel *visualPage, qint64 groupId, QWidget *parent,
                      std::function<void()> onSaved)
{
    // Checked before the overlay is shown, so this way out has none to take down.
    if (groupId <= 0) {
        warn(parent, QT_TRANSLATE_NOOP("QObject", "No formula template group selected"));
        return;
    }
    std::shared_ptr<TarvequilloBusyOverlay> overlay = TarvequilloBusyOverlay::show(parent);
    // Holds the overlay: it also goes when the last copy of this callback does,
    // so no copy may end on another thread.
    const Finish finish = [overlay = std::move(overlay)] {
        if (overlay)
            overlay->dismiss();
    };
    // Capturing by reference is fine, as this is called only within this function, unlike finish,
    // which is copied into later callbacks.
    const auto emptyCase = [&] { contentIsEmpty(parent, finish); };
    // The overlay is already up, so every empty case must go through emptyCase, which dismisses it
    // before the alert.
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

void beginModifyTemplate(const EquationTemplateEntry &entry, qint64 groupId, QWidget *parent,
                         std::function<void()> onSaved)
{
    // Stored ids start at 1, so an entry or group without one ends the flow with no dialog and no
    // alert.
    if (entry.id < 1 || groupId < 1)
        return;
    const std::optional<QString> named = askName<EquationTemplateEditorDialog>(
        parent,
        [&](EquationTemplateEditorDialog &dialog) {
            // The dialog gets mode 1 when changing an entry and 0 when adding one, here and in the
            // group dialog alike.
            dialog.setMode(1);
            dialog.setTemplateName(entry.name);
            if (!entry.image.isEmpty()) {
                QPixmap preview;
                preview.loadFromData(entry.image, "PNG");
                dialog.setPreviewImage(preview);
            }
        },
        &EquationTemplateEditorDialog::templateName);
    if (!named)
        return;
    const QString name = *named;
    // Only the name comes from the dialog. The image and data are written back as they were in the
    // entry, so no snapshot or overlay is needed.
    storeNamed(
        parent, name, kNameEmpty, kTemplateNotSaved,
        [&] { return EquationTemplateStore::instance().updateTemplate(entry.id, name, entry.image, entry.data, groupId); },
        onSaved);
}

// Asks for no confirmation and shows no alert. False means either an id that is not positive or a
// delete the store reported as failed; the caller cannot tell which.
bool deleteTemplate(const EquationTemplateEntry &entry)
{
    return entry.id > 0 && EquationTemplateStore::instance().deleteTemplate(entry.id);
}

void beginAddGroup(EquationEditorMode mode, QWidget *parent, std::function<void(qint64 groupId)> onAdded)
{
    const std::optional<QString> named = askName<EquationTemplateGroupEditorDialog>(
        parent, [](EquationTemplateGroupEditorDialog &dialog) { dialog.setMode(0); },
        &EquationTemplateGroupEditorDialog::groupName);
    if (!named)
        return;
    const QString name = *named;
    // Tested before the write, because the store gives no reason when it refuses a duplicate name.
    if (groupNameTaken(name, mode, 0))
        return warn(parent, kGroupNameTaken);
    // Shared by the two lambdas below: the write sets it and the success step reads it. If
    // addGroup returns 7, the write counts as done and onAdded gets 7; if it returns 0, the
    // failure alert appears and onAdded is not called.
    qint64 id = 0;
    storeNamed(
        parent, name, kGroupNameEmpty, kGroupNotSaved,
        [&] { return (id = EquationTemplateStore::instance().addGroup(name, mode)) > 0; },
        [&] {
            if (onAdded)
                onAdded(id);
        });
}

void beginModifyGroup(qint64 groupId, const QString &groupName, EquationEditorMode mode, QWidget *parent,
                      std::function<void()> onSaved)
{
    if (groupId < 1)
        return;
    const std::optional<QString> named = askName<EquationTemplateGroupEditorDialog>(
        parent,
        [&](EquationTemplateGroupEditorDialog &dialog) {
            dialog.setMode(1);
            dialog.setGroupName(groupName);
        },
        &EquationTemplateGroupEditorDialog::groupName);
    if (!named)
        return;
    const QString name = *named;
    // The group's own id is left out of the search: group 5, named "Sum", can be confirmed as
    // "Sum", but not if group 6 of the same mode has that name.
    if (groupNameTaken(name, mode, groupId))
        return warn(parent, kGroupNameTaken);
    storeNamed(
        parent, name, kGroupNameEmpty, kGroupNotSaved,
        [&] { return EquationTemplateStore::instance().updateGroup(groupId, name, mode); }, onSaved);
}

// Like deleteTemplate, this leaves confirmation and error messages to the caller, and an id below
// 1 never reaches the store.
bool deleteGroup(qint64 groupId)
{
    return groupId > 0 && EquationTemplateStore::instance().deleteGroup(groupId);
}

} // namespace EquationTemplateAdd
