#include "app/shell/MainWindowLifecycle.h"

#include "app/shell/StartupTrace.h"

#include "ui/CairoGLWidget.h"
#include "ui/TarvequilloAlerts.h"
#include "mainwindow/EquationEditorWindow.h"
#include "platform/ForegroundWindow.h"
#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/TextOcrController.h"
#include "templates/EquationTemplateStore.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

Q_LOGGING_CATEGORY(lcStartup, "tarvequillo.startup", QtWarningMsg)

namespace {

// Keeps the program alive when the main window closes: the close event is
// swallowed and the callback takes the window away later.
class MainWindowCloseFilter : public QObject
{
public:
    MainWindowCloseFilter(std::function<bool()> mayClose, std::function<void()> onClose, QObject *parent)
        : QObject(parent)
        , m_mayClose(std::move(mayClose))
        , m_onClose(std::move(onClose))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        if (m_mayClose && !m_mayClose())
            return true;
        if (m_onClose)
            m_onClose();
        return true;
    }

private:
    std::function<bool()> m_mayClose;
    std::function<void()> m_onClose;
};

// The work of the last main window taken away, until the next one takes it.
std::optional<EquationEditorWork> &carriedWork()
{
    static std::optional<EquationEditorWork> work;
    return work;
}

// The window goes as specified, its work does not: the next one opens with it.
void deleteKeepingWork(EquationEditorWindow *window)
{
    if (!window)
        return;
    carriedWork() = window->work();
    delete window;
}

// Deletion from inside the close event would pull the window from under Qt.
void scheduleWindowDeletion(QApplication *application, EquationEditorWindow **slot, QPointer<EquationEditorWindow> window)
{
    QTimer::singleShot(0, application, [slot, window] {
        if (*slot == window)
            *slot = nullptr;
        deleteKeepingWork(window.data());
        qCDebug(lcStartup) << "main window deleted";
    });
}

void startEngine()
{
    if (!startupTraceEnabled()) {
        LatexRenderBridge::instance().startBackgroundInit({});
        return;
    }
    QElapsedTimer timer;
    timer.start();
    LatexRenderBridge::instance().startBackgroundInit(
        [timer](bool) { traceStartupStep("engine (pool thread)", double(timer.nsecsElapsed()) / 1e6); });
}

void startRecognition()
{
    {
        const StartupStep step("text recognition models");
        TextOcrController::instance().init();
    }
    const StartupStep step("formula recognition models");
    FormulaOcrController::instance().init();
}

} // namespace

void showMainWindow(QApplication *application, EquationEditorWindow **slot, std::function<bool()> mayClose)
{
    if (*slot && (*slot)->isVisible()) {
        EquationEditorWindow *window = *slot;
        // A minimised window counts as visible: raised, it stayed in the task
        // bar. It comes back as it was before, maximised or not.
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
        if (window->internalWinId())
            platform::setForegroundWindow(window->internalWinId());
        qCDebug(lcStartup) << "main window raised";
        return;
    }
    deleteKeepingWork(std::exchange(*slot, nullptr));

    EquationEditorWindow *window = nullptr;
    {
        const StartupStep step("main window, palettes and icons");
        const CairoGLWidget::HoldPendingSurfaces hold;
        window = new EquationEditorWindow();
        // Built and styled while the OpenGL driver may still be loading on
        // the warm-up worker; the preview's surface waits for it only here,
        // before the native window is made.
        window->ensurePolished();
        if (std::optional<EquationEditorWork> work = std::exchange(carriedWork(), std::nullopt))
            window->restoreWork(*work);
    }
    {
        const StartupStep step("OpenGL driver (waiting for it)");
        CairoGLWidget::attachPendingSurfaces();
    }
    *slot = window;
    const QPointer<EquationEditorWindow> guarded(window);
    auto *filter = new MainWindowCloseFilter(
        std::move(mayClose), [application, slot, guarded] { scheduleWindowDeletion(application, slot, guarded); },
        window);
    window->installEventFilter(filter);

    {
        const StartupStep step("show");
        window->show();
    }
    window->raise();
    window->activateWindow();
    if (window->internalWinId())
        platform::setForegroundWindow(window->internalWinId());
    qCDebug(lcStartup) << "main window created";

    QTimer::singleShot(0, application, [guarded] {
        traceStartupMark("first frame");
        runDeferredStartup(guarded.data());
    });
}

void runDeferredStartup(EquationEditorWindow *window)
{
    {
        const StartupStep step("template store");
        EquationTemplateStore::instance().initialize();
        if (window)
            window->refreshTemplatePanel();
    }
    // A damaged or unusable template file is reported once, naming what was kept.
    if (const QString problem = EquationTemplateStore::instance().takeOpenProblem(); !problem.isEmpty())
        showWarningAlert(window, QCoreApplication::translate("QObject", "Tarvequillo"), problem);
    startEngine();
    startRecognition();
}

void runEmbeddedStartup()
{
    qCDebug(lcStartup) << "embedded start-up";
    startRecognition();
}
