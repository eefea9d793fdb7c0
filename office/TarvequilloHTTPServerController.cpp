/*
 * Opens an editor window for an edit session that the server announces and sends the outcome back.
 * A request goes from the server's edit handler through a queued call to openEditorForSession,
 * which lists the window in m_sessionWindows. That table decides how the session ends: a window
 * destroyed while listed completes it as cancelled, whereas an export takes the window off the
 * table first and completes it with the picture. A failed export lists the window again, so a new
 * attempt or a close is still answered.
 */
#include "office/TarvequilloHTTPServerController.h"

#include "office/OfficeEquationExport.h"
#include "office/http/EquationInfoRecord.h"
#include "office/http/TarvequilloHTTPServer.h"
#include "office/window/OfficeEquationEditorWindow.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace {

constexpr PictureFormat kPng = PictureFormat::Png;

QString windowText(const char *text)
{
    return QCoreApplication::translate("OfficeEquationEditorWindow", text);
}

} // namespace

TarvequilloHTTPServerController::TarvequilloHTTPServerController(const QString &webRoot, quint16 port,
                                                                 QObject *parent)
    : QObject(parent)
    , m_server(new TarvequilloHTTPServer(port, this))
    , m_webRoot(webRoot)
{
    m_server->setWebRoot(webRoot);
    // The values are captured by copy because the queued call runs after this handler has
    // returned. With the controller as context object, Qt drops the call if the controller is
    // destroyed before its turn.
    m_server->setEditHandler([this](const QString &sessionId, const QString &equationInfo, bool display) {
        // The window, a large build, follows on the next turn: the plug-in
        // gets its session at once, and the server does not hold the GUI
        // thread for the build.
        QMetaObject::invokeMethod(
            this, [this, sessionId, equationInfo, display] { openEditorForSession(sessionId, equationInfo, display); },
            Qt::QueuedConnection);
    });
}

TarvequilloHTTPServerController::~TarvequilloHTTPServerController()
{
    m_server->stop();
    // Inside the application's teardown nothing can take an export: close
    // without asking, from a table no handler can change underneath.
    const auto windows = std::exchange(m_sessionWindows, {});
    // With m_sessionWindows already empty, onWindowDestroyed would find no entry for these windows
    // and report no cancellation to the stopped server.
    for (const QPointer<OfficeEquationEditorWindow> &window : windows) {
        if (!window)
            continue;
        window->markExportDone();
        window->close();
    }
}

bool TarvequilloHTTPServerController::start()
{
    return m_server->listen();
}

quint16 TarvequilloHTTPServerController::port() const
{
    return m_server->port();
}

OfficeEquationEditorWindow *TarvequilloHTTPServerController::windowForSession(const QString &sessionId) const
{
    // An unknown session gives null, and so does one whose export is running, since its window is
    // off the table.
    return m_sessionWindows.value(sessionId);
}

void TarvequilloHTTPServerController::openEditorForSession(const QString &sessionId, const QString &equationInfo,
                                                           bool display)
{
    Q_UNUSED(display);
    const OvexIM::Node::Equation record = equationRecordFromInfo(equationInfo);
    auto *window = new OfficeEquationEditorWindow(nullptr, nullptr);
    window->loadOfficeEquation(record);
    // Counted before the new window is listed, so windows are staggered: the first opens at 80, 60
    // and the third, with two listed, at 144, 124.
    const int n = int(m_sessionWindows.size());
    window->move(80 + 32 * n, 60 + 32 * n);
    m_sessionWindows.insert(sessionId, window);
    connect(window, &OfficeEquationEditorWindow::exportRequested, this,
            &TarvequilloHTTPServerController::onEditorExportRequested);
    // The session id is captured because Qt clears QPointers before it emits destroyed, so the
    // table could no longer be searched by window.
    connect(window, &QObject::destroyed, this, [this, sessionId] { onWindowDestroyed(sessionId); });
    window->show();
    window->raise();
    window->activateWindow();
}

void TarvequilloHTTPServerController::onWindowDestroyed(const QString &sessionId)
{
    // After a delivered export the session is off the table, so closing its window does not answer
    // a second time.
    if (!m_sessionWindows.contains(sessionId))
        return;
    m_sessionWindows.remove(sessionId);
    m_server->completeSession(true, {}, {}, 0, 0, 0, sessionId);
}

void TarvequilloHTTPServerController::onEditorExportRequested(OfficeEquationEditorWindow *window)
{
    // A reverse lookup through the table's values; an empty key means that the window stands for
    // no listed session and there is nothing to complete.
    const QString sessionId = m_sessionWindows.key(window);
    if (sessionId.isEmpty()) {
        window->clearExportInProgress();
        return;
    }
    m_sessionWindows.remove(sessionId);

    // The callbacks below can run after this method has returned, so they test QPointers instead
    // of trusting raw pointers.
    QPointer<TarvequilloHTTPServerController> self(this);
    QPointer<OfficeEquationEditorWindow> guarded(window);
    // A failed export puts the window back in the session table.
    auto relink = [self, guarded, sessionId] {
        if (self && guarded)
            self->m_sessionWindows.insert(sessionId, guarded);
    };
    OfficeEquationExport::Texts texts;
    texts.title = windowText("Export Failed");
    texts.cannotExport = windowText("Cannot export this equation yet.");
    texts.prepareFailed = QStringLiteral("Failed to prepare equation data for export.");
    texts.renderFailed = QStringLiteral("Failed to render equation preview.");
    if (window->mode() == EquationEditorMode::LaTeX) {
        texts.prepareFailed = QCoreApplication::translate("EquationPreviewPanel", "Failed to prepare equation data for export.");
        texts.renderFailed = QCoreApplication::translate("EquationPreviewPanel", "Failed to render equation preview.");
    }
    OfficeEquationExport::start(
        window, kPng, texts,
        [self, sessionId](OfficeEquationExport &run, const OfficeExportPicture &picture) {
            int baseline = int(std::trunc(picture.result.baseline));
            // With a scale of 2, for example, 4.3 points become 8.6 rows and are sent as 8; a
            // negative baseline counts as 0.
            if (picture.mode == EquationEditorMode::LaTeXEngine) {
                // The panel's baseline is in PDF points, the picture's rows
                // are 72 dpi times the scale.
                baseline = int(std::trunc(std::max(0.0, picture.engineBaseline) * officeExportScale()));
            }
            OfficeEquationEditorWindow *window = run.window();
            if (!self || !window) {
                run.dismiss();
                return;
            }
            if (!self->server()->completeSession(false, picture.result.content, picture.record, baseline,
                                                 int(picture.result.a), int(picture.result.b), sessionId)) {
                // The plug-in no longer waits for this edit: keep the equation.
                run.fail(windowText("The document no longer waits for this equation."));
                return;
            }
            // Marked before the close, as in the destructor, so that the window closes without
            // asking.
            window->markExportDone();
            run.dismiss();
            window->close();
        },
        relink);
}
