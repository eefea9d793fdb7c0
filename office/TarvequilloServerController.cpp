/*
 * Connects an office server's requests to equation editor windows and carries finished pictures
 * back. The edit and activate handlers queue their work onto the controller's thread, where
 * openOfficeEditor finds or makes the window kept under the edit's key and loads the equation. A
 * window's exportRequested signal leads to exportOfficeEquation, which hands the record, picture
 * and metrics to sendResult. When a window is destroyed, the server is told that the edit is
 * finished and the key leaves editorWindows; the hash holds plain pointers, so this removal keeps
 * it valid.
 */
#include "office/TarvequilloServerController.h"

#include "office/OfficeEquationExport.h"
#include "office/OfficeSavedEquation.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "platform/ForegroundWindow.h"

#include <QMetaObject>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr PictureFormat kEmf = PictureFormat::Emf;

// What the controller keeps in each of its windows. A client that has gone
// means its edit has ended.
class TarvequilloServerControllerClientContext : public OfficeEquationEditorWindow::Context
{
public:
    TarvequilloServerControllerClientContext(TarvequilloClient *client, QString equationId)
        : client(client)
        , equationId(std::move(equationId))
    {
    }
    // Turns null by itself when the client is deleted, so an export that ends late can test it
    // before use.
    QPointer<TarvequilloClient> client;
    QString equationId;
};

// A minimised window comes back as it was before: showNormal() also took a
// maximised one out of its maximised state.
void bringToFront(OfficeEquationEditorWindow *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // raise() only changes the stacking order and activateWindow() asks for keyboard focus, so
    // both are needed.
    window->raise();
    window->activateWindow();
    platform::setForegroundWindow(window->winId());
}

// A picture baseline as the object takes it: whole units, 0 for negative or
// unreadable values, at most the largest 32-bit value.
uint32_t pictureBaseline(double value)
{
    // Negated so that NaN, which fails this comparison, also gives 0; testing for value <= 0 would
    // let it through to the cast.
    if (!(value > 0))
        return 0;
    // Converting a double beyond the range of uint32_t is undefined, so large values and infinity
    // are capped first. 12.9 passes both tests and becomes 12.
    if (value >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(std::trunc(value));
}

} // namespace

TarvequilloServerController::TarvequilloServerController(QObject *parent)
    : QObject(parent)
{
}

TarvequilloServerController::~TarvequilloServerController()
{
    // The handlers capture this, so a server that outlives the controller must not keep them.
    clearServerHandlers();
}

void TarvequilloServerController::setServer(TarvequilloServer *newServer)
{
    Q_ASSERT(newServer);
    // Must come before the assignment: it works on whatever server still points to, and the old
    // one would otherwise keep calling into this controller.
    clearServerHandlers();
    server = newServer;
    setupServerHandlers();
}

void TarvequilloServerController::clearServerHandlers()
{
    // Null before the first setServer() and again once the server object has been deleted.
    if (!server)
        return;
    server->editEquationHandler = nullptr;
    server->editDataHandler = nullptr;
    server->renderHandler = nullptr;
    server->secondRenderHandler = nullptr;
    server->activateEditorHandler = nullptr;
}

void TarvequilloServerController::setupServerHandlers()
{
    if (!server)
        return;
    // The edit handlers may be called on any thread: they only post the work here.
    server->editEquationHandler = [this](const QString &equationId, const OvexIM::Node::Equation &equation,
                                         TarvequilloClient *client, std::function<void()> done,
                                         std::function<void()> failed) {
        // With the controller as context, Qt runs the lambda in the controller's thread and drops
        // it if the controller is destroyed first. The arguments are captured by value because the
        // caller's references may be gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, equationId, equation, client = QPointer<TarvequilloClient>(client), done, failed] {
                // Tested when the call runs, not when it is queued: the client may be deleted in
                // between.
                if (client)
                    openOfficeEditor(equationId, equation, client, done, failed);
            },
            Qt::QueuedConnection);
    };
    server->editDataHandler = [this](const QString &equationId, const QByteArray &data, TarvequilloClient *client,
                                     std::function<void()> done, std::function<void()> failed) {
        QMetaObject::invokeMethod(
            this,
            [this, equationId, data, client = QPointer<TarvequilloClient>(client), done, failed] {
                if (client)
                    openEditorForData(equationId, data, client, done, failed);
            },
            Qt::QueuedConnection);
    };
    server->renderHandler = [this](const OvexIM::Node::Equation &equation, const QString &latex,
                                   std::function<void(const TarvequilloServer::RenderResult &)> onSuccess,
                                   std::function<void()> onFailure) {
        // Called directly on the caller's thread, unlike the edit handlers; the layout work moves
        // to the pool further in.
        renderEquationWithLatex(equation, latex, std::move(onSuccess), std::move(onFailure));
    };
    // Renders nothing and reports failure at once, so the caller is not left waiting.
    server->secondRenderHandler = [](const OvexIM::Node::Equation &, const QString &,
                                     std::function<void(const TarvequilloServer::RenderResult &)>,
                                     std::function<void()> onFailure) {
        if (onFailure)
            onFailure();
    };
    server->activateEditorHandler = [this](const QString &equationId, TarvequilloClient *client) {
        QMetaObject::invokeMethod(
            this,
            [this, equationId, client = QPointer<TarvequilloClient>(client)] {
                if (client)
                    activateOfficeEditor(equationId, client);
            },
            Qt::QueuedConnection);
    };
}

bool TarvequilloServerController::start()
{
    return server && server->start();
}

void TarvequilloServerController::openEditorForData(const QString &equationId, const QByteArray &data,
                                                    TarvequilloClient *client, std::function<void()> done,
                                                    std::function<void()> failed)
{
    // Differs from a direct edit only in building the record from bytes first; window reuse and
    // callbacks are the same.
    openOfficeEditor(equationId, equationFromSavedData(data), client, std::move(done), std::move(failed));
}

void TarvequilloServerController::openOfficeEditor(const QString &equationId, const OvexIM::Node::Equation &equation,
                                                   TarvequilloClient *client, std::function<void()> done,
                                                   std::function<void()> failed)
{
    Q_UNUSED(failed);
    if (!client)
        return;
    // Client and equation together make the key: a repeated request finds its open window, while
    // the same equation id from a client with another id gets its own.
    const QString key = TarvequilloServer::editKey(client, equationId);
    OfficeEquationEditorWindow *window = editorWindows.value(key);
    if (!window) {
        window = new OfficeEquationEditorWindow(
            std::make_shared<TarvequilloServerControllerClientContext>(client, equationId), nullptr);
        // Counted before the insert, so the first window opens at (80, 60) and one opened beside
        // two others at (144, 124).
        const int n = int(editorWindows.size());
        window->move(80 + 32 * n, 60 + 32 * n);
        editorWindows.insert(key, window);
        connect(window, &OfficeEquationEditorWindow::exportRequested, this,
                &TarvequilloServerController::exportOfficeEquation);
        connect(window, &QObject::destroyed, this,
                [this, key, equationId, guarded = QPointer<TarvequilloClient>(client)] {
                    // The window may outlast both the client and the server, so each is checked
                    // before the edit is reported as finished.
                    if (guarded && server)
                        server->finishEdit(equationId, guarded);
                    // Without this the next request with the same key would get a pointer to a
                    // deleted window.
                    editorWindows.remove(key);
                });
    }
    // Done for new and reused windows alike, so a repeated request loads its equation into the
    // window already open.
    window->loadOfficeEquation(equation);
    bringToFront(window);
    // Means that the editor is open, not that the edit is over; the result goes out later through
    // sendResult.
    if (done)
        done();
}

void TarvequilloServerController::activateOfficeEditor(const QString &equationId, TarvequilloClient *client)
{
    if (!client)
        return;
    // Makes no window: value() gives null for an unknown key, and the request then has no effect.
    if (OfficeEquationEditorWindow *window = editorWindows.value(TarvequilloServer::editKey(client, equationId)))
        bringToFront(window);
}

void TarvequilloServerController::exportOfficeEquation(OfficeEquationEditorWindow *window)
{
    if (!window)
        return;
    // The shared pointer is captured by the callback below, so the client and equation id stay
    // reachable even if the window goes first.
    const auto context = std::dynamic_pointer_cast<TarvequilloServerControllerClientContext>(window->editContext());
    if (!context) {
        window->clearExportInProgress();
        return;
    }
    OfficeEquationExport::Texts texts;
    texts.title = tr("Export Failed");
    texts.cannotExport = tr("Cannot export this equation yet.");
    texts.prepareFailed = tr("Failed to prepare equation data for export.");
    texts.viewStateFailed = texts.prepareFailed;
    texts.renderFailed = tr("Failed to render equation preview.");
    texts.failed = tr("Failed to export the equation.");
    // The export may end after the controller is destroyed, so the callback tests this pointer
    // instead of capturing this.
    QPointer<TarvequilloServerController> self(this);
    OfficeEquationExport::start(
        window, kEmf, texts, [self, context](OfficeEquationExport &run, const OfficeExportPicture &picture) {
            OvexIM::Node::Equation equation;
            const bool parsed = equation.ParseFromArray(picture.record.constData(), int(picture.record.size()));
            // Only LaTeX mode can go on without a readable record, because its text also comes
            // along in picture.latex.
            if (!parsed && picture.mode != EquationEditorMode::LaTeX) {
                run.fail(run.texts().prepareFailed);
                return;
            }
            if (!parsed) {
                equation.set_version(3);
                equation.set_latex(picture.latex.toStdString());
            }
            uint32_t baseline = 0, a = picture.result.a, b = picture.result.b;
            // The mode decides whose metrics count: LaTeX takes the service's baseline, the engine
            // mode the engine's own, and Visual sends 0 for baseline, a and b. A baseline of 7.8
            // is sent as 7, while the offset is stored in the record unrounded.
            switch (picture.mode) {
            case EquationEditorMode::LaTeX:
                baseline = pictureBaseline(picture.result.baseline);
                equation.set_baselineoffset(picture.result.baselineOffset);
                break;
            case EquationEditorMode::LaTeXEngine:
                baseline = pictureBaseline(picture.engineBaseline);
                equation.set_baselineoffset(picture.result.baselineOffset);
                break;
            case EquationEditorMode::Visual:
                a = b = 0;
                break;
            }
            QPointer<OfficeEquationEditorWindow> window = run.window();
            if (!window) {
                run.dismiss();
                return;
            }
            // The order matters: self must be known to be alive before its server is read.
            if (!self || !self->server || !context->client) {
                // The object no longer waits (its edit ended): keep the equation.
                run.fail(tr("The document no longer waits for this equation."));
                return;
            }
            window->markExportDone();
            // picture.record goes along as exported, so the baseline offset set above is found
            // only in equation.
            self->server->sendResult(context->equationId, equation, picture.result.content, baseline, a, b,
                                     context->client, picture.record);
            run.dismiss();
            // Tested again because the calls since the first check may have led to the window's
            // deletion.
            if (window)
                window->close();
        });
}
