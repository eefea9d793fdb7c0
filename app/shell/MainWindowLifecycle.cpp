#include "app/shell/MainWindowLifecycle.h"

#include "ui/TarvequilloAlerts.h"
#include "mainwindow/EquationEditorWindow.h"
#include "platform/ForegroundWindow.h"
#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/TextOcrController.h"
#include "templates/EquationTemplateStore.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

#include <functional>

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

// Deletion from inside the close event would pull the window from under Qt.
void scheduleWindowDeletion(QApplication *application, EquationEditorWindow **slot, QPointer<EquationEditorWindow> window)
{
    QTimer::singleShot(0, application, [slot, window] {
        if (*slot == window)
            *slot = nullptr;
        delete window.data();
        qCDebug(lcStartup) << "main window deleted";
    });
}

} // namespace

void showMainWindow(QApplication *application, EquationEditorWindow **slot, std::function<bool()> mayClose)
{
    if (*slot && (*slot)->isVisible()) {
        (*slot)->raise();
        (*slot)->activateWindow();
        qCDebug(lcStartup) << "main window raised";
        return;
    }
    delete std::exchange(*slot, nullptr);

    auto *window = new EquationEditorWindow();
    *slot = window;
    const QPointer<EquationEditorWindow> guarded(window);
    auto *filter = new MainWindowCloseFilter(
        std::move(mayClose), [application, slot, guarded] { scheduleWindowDeletion(application, slot, guarded); },
        window);
    window->installEventFilter(filter);

    window->show();
    window->raise();
    window->activateWindow();
    if (window->internalWinId())
        platform::setForegroundWindow(window->internalWinId());
    qCDebug(lcStartup) << "main window created";

    QTimer::singleShot(0, application, [guarded] { runDeferredStartup(guarded.data()); });
}

void runDeferredStartup(EquationEditorWindow *window)
{
    EquationTemplateStore::instance().initialize();
    if (window)
        window->refreshTemplatePanel();
    // A damaged or unusable template file is reported once, naming what was kept.
    if (const QString problem = EquationTemplateStore::instance().takeOpenProblem(); !problem.isEmpty())
        showWarningAlert(window, QCoreApplication::translate("QObject", "Tarvequillo"), problem);
    LatexRenderBridge::instance().startBackgroundInit({});
    TextOcrController::instance().init();
    FormulaOcrController::instance().init();
}

void runEmbeddedStartup()
{
    qCDebug(lcStartup) << "embedded start-up";
    TextOcrController::instance().init();
    FormulaOcrController::instance().init();
}
