#include "app/shell/ApplicationMain.h"

#include "ui/AppLocale.h"
#include "ui/CjkFontFallback.h"
#include "mainwindow/EquationEditorWindow.h"
#include "app/shell/MainWindowLifecycle.h"
#include "app/shell/StartupTrace.h"
#include "ui/ApplicationIcon.h"
#include "ui/ApplicationIdentity.h"
#include "office/ComCommandLine.h"
#include "office/ServerTrayIcon.h"
#include "office/TarvequilloHTTPServerController.h"
#include "office/TarvequilloOleServer.h"
#include "office/TarvequilloServerController.h"
#include "platform/PrimaryInstanceGuard.h"
#include "proto/ProtobufLogLimit.h"
#include "platform/TerminationSignals.h"
#include "ui/DefaultSurfaceFormat.h"
#include "ui/GLDriverWarmUp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr quint16 kHttpPort = 9077;

} // namespace

QString findWpsPluginFolder(const QString &applicationFolder)
{
    const QString candidates[] = {
        applicationFolder + QStringLiteral("/../Resources/TarvequilloPluginForWPS"),
        applicationFolder + QStringLiteral("/resource/TarvequilloPluginForWPS"),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QDir::cleanPath(QStringLiteral(TQ_WPS_PLUGIN_SOURCE_DIR));
}

int runTarvequillo(int argc, char **argv)
{
    traceStartupMark("main");
    // Native data and frames from other programs must not flood the log.
    protolog::installProtobufLogLimit();
    bool embedded = false;
    const int registration = parseComCommandLine(argc, argv, &embedded);
    if (registration >= 0)
        return registration;

    if (embedded) {
        if (!initComServer())
            return 1;
    } else if (const QString problem = PrimaryInstanceGuard::runtimeFolderProblem(); !problem.isEmpty()) {
        // The guard's lock and socket would sit where another user can reach them.
        std::fprintf(stderr, "Tarvequillo cannot start: %s\n", qPrintable(problem));
        return 1;
    } else if (!PrimaryInstanceGuard::tryBecomePrimary()) {
        // Another instance runs: ask it to show its window and leave.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(productName());
        PrimaryInstanceGuard::notifyPrimary();
        return 0;
    }

    QSurfaceFormat::setDefaultFormat(defaultSurfaceFormat());
    std::unique_ptr<QApplication> application;
    {
        const StartupStep step("application object");
        application = std::make_unique<QApplication>(argc, argv);
        configureApplication(*application);
        // Windows takes the window icon from the executable; here it is set.
        QApplication::setWindowIcon(applicationIcon());
        QGuiApplication::setDesktopFileName(QStringLiteral("tarvequillo"));
        AppLocale::instance().installTranslator(application.get());
        preferSansCjkFallback();
        platform::quitOnTerminationSignals(application.get());
    }
    // The preview's first context then finds the driver loaded and the
    // display's GLX screen built.
    void *x11Display = nullptr;
    if (auto *x11 = application->nativeInterface<QNativeInterface::QX11Application>())
        x11Display = x11->display();
    GLDriverWarmUp::start(qPrintable(QGuiApplication::platformName()), x11Display);

    EquationEditorWindow *window = nullptr;
    TarvequilloOleServer *oleServer = nullptr;
    std::function<void()> show;
    if (!embedded) {
        show = [app = application.get(), slot = &window, server = &oleServer] {
            showMainWindow(app, slot, [server] { return mainWindowMayClose(*server); });
        };
        PrimaryInstanceGuard::listen(show);
    }

    auto controller = std::make_unique<TarvequilloServerController>();
    // Lives until the process ends: office programs may still hold its objects.
    oleServer = new TarvequilloOleServer();
    oleServer->setApplication(application.get());
    if (embedded)
        oleServer->setEmbeddingMode(true);
    else
        oleServer->setOpenMainWindowHandler(show);
    controller->setServer(oleServer);
    const QString pluginFolder = findWpsPluginFolder(QCoreApplication::applicationDirPath());
    auto startOfficeServers = [app = application.get(), server = controller.get(), pluginFolder] {
        const StartupStep step("office servers");
        server->start();
        auto *httpServer = new TarvequilloHTTPServerController(pluginFolder, kHttpPort, app);
        httpServer->start();
    };

    if (embedded) {
        // An office program waits for the servers, not for a window.
        startOfficeServers();
        QTimer::singleShot(0, application.get(), &runEmbeddedStartup);
    } else {
        // The servers' start (the font check, the tray) is not needed for the
        // first frame: they start on the event loop's first turn, right after
        // the window's queued start-up work.
        show();
        QTimer::singleShot(0, application.get(), startOfficeServers);
    }

    const int result = QApplication::exec();

    oleServer->stop();
    controller.reset();
    show = nullptr;
    delete std::exchange(window, nullptr);
    // The warm-up may use the application's display: done before it closes.
    GLDriverWarmUp::finish();
    application.reset();
    return result;
}
