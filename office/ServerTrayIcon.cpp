/*
 * Keeps a single tray icon, its menu and an optional callback that opens the main window in one
 * static state, and runs the exit question. createServerTrayIcon fills that state and
 * removeServerTrayIcon empties it. The menu's exit entry leads to confirmServerExit, as does
 * mainWindowMayClose when there is no icon. A confirmed exit removes the icon, stops the server
 * and then quits the application.
 */
#include "office/ServerTrayIcon.h"

#include "ui/ApplicationIcon.h"
#include "office/TarvequilloOleServer.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

namespace {

struct TrayState {
    // The application object is the icon's parent and may delete it first; the QPointer then reads
    // null.
    QPointer<QSystemTrayIcon> icon;
    // Owned here because setContextMenu does not take ownership of the menu.
    std::unique_ptr<QMenu> menu;
    // Also serves as the mode flag: confirmServerExit picks its question by whether this is set.
    std::function<void()> openMainWindow;
};

TrayState &tray()
{
    static TrayState state;
    return state;
}

void openMainWindow()
{
    // A copy: the function may remove the icon while it runs.
    if (const std::function<void()> open = tray().openMainWindow)
        open();
}

} // namespace

bool createServerTrayIcon(QObject *application, TarvequilloOleServer *server, std::function<void()> open)
{
    TrayState &state = tray();
    // These tests come before the state is touched, so a refused call leaves an existing icon and
    // its callback as they were. The cast matters because menus and tray icons need a
    // QApplication, not just a QCoreApplication.
    if (!application || !server || state.icon || !qobject_cast<QApplication *>(QCoreApplication::instance())
        || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    state.openMainWindow = std::move(open);
    auto *icon = new QSystemTrayIcon(applicationIcon(), application);
    state.icon = icon;
    state.menu = std::make_unique<QMenu>();
    // The menu entry can outlive the server; the guarded pointer turns a late click into a no-op.
    const QPointer<TarvequilloOleServer> guarded(server);
    const auto exit = [guarded] {
        if (guarded)
            confirmServerExit(guarded.data());
    };
    // Tests the stored function, since open has been moved from.
    if (state.openMainWindow) {
        icon->setToolTip(QObject::tr("Tarvequillo\nRunning in background"));
        QObject::connect(state.menu->addAction(QObject::tr("Open Tarvequillo")), &QAction::triggered, icon,
                         [] { openMainWindow(); });
        state.menu->addSeparator();
        QObject::connect(state.menu->addAction(QObject::tr("Exit Tarvequillo...")), &QAction::triggered, icon, exit);
        QObject::connect(icon, &QSystemTrayIcon::activated, icon, [](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                openMainWindow();
        });
    } else {
        icon->setToolTip(QObject::tr("Tarvequillo OLE server\nServing Word and PowerPoint"));
        QObject::connect(state.menu->addAction(QObject::tr("Exit OLE server...")), &QAction::triggered, icon, exit);
    }
    icon->setContextMenu(state.menu.get());
    icon->setVisible(true);
    return true;
}

void removeServerTrayIcon()
{
    TrayState &state = tray();
    // Clearing the callback also resets the mode, so confirmServerExit must word its question
    // before it calls this.
    state.openMainWindow = nullptr;
    if (QSystemTrayIcon *icon = state.icon.data()) {
        icon->hide();
        state.icon = nullptr;
        delete icon;
    }
    state.menu.reset();
}

QSystemTrayIcon *serverTrayIcon()
{
    return tray().icon.data();
}

bool confirmServerExit(TarvequilloOleServer *server)
{
    if (!server || !QCoreApplication::instance())
        return false;
    const QString title = QObject::tr("Tarvequillo");
    if (server->hasActiveEdits()) {
        QMessageBox::information(nullptr, title, QObject::tr("Close all equation editor windows before exiting."),
                                 QMessageBox::Ok);
        return false;
    }
    if (!server->canExit()) {
        QMessageBox::information(nullptr, title,
                                 QObject::tr("Word or PowerPoint still has Tarvequillo formula objects.\n"
                                             "Close those documents (or remove the formulas) before exiting."),
                                 QMessageBox::Ok);
        return false;
    }
    // Without a tray the question follows the same rule: a user start offers
    // to exit the program, an office start the OLE server.
    const bool userStart = tray().icon ? bool(tray().openMainWindow) : !server->isEmbeddingMode();
    const QString question =
        userStart ? QObject::tr("Exit Tarvequillo?")
                  : QObject::tr("Exit the Tarvequillo OLE server?\n"
                                "It will start again automatically the next time you edit a formula.");
    // No is the default button, so a stray Enter keeps the process running.
    if (QMessageBox::question(nullptr, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    removeServerTrayIcon();
    server->stop();
    QCoreApplication::quit();
    return true;
}

bool mainWindowMayClose(TarvequilloOleServer *server)
{
    // With no server there is nothing to confirm, so the window may close.
    if (tray().icon || !server)
        return true;
    return confirmServerExit(server);
}
