/*
 * Carries edit and activate requests from the equation objects to the Qt server, and the results
 * back. sendEditToApp takes an object and a process reference, enters the object in the
 * outstanding set and queues the request; postEditResult removes that entry and gives both
 * references back, on the window's thread if called from another one. The bridge must be set
 * first, or requests go nowhere. A timer and a wakeup descriptor keep the thread's Windows
 * messages moving alongside Qt's event loop.
 */
#include "office/OleBridge.h"

#include "office/OleServerModule.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "platform/com/Com.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <mutex>
#include <set>

namespace {

QPointer<QObject> g_host;
QPointer<TarvequilloServer> g_server;
bool g_bridgeSet = false;

// Objects whose edit request still owes them one answer.
std::mutex g_outstandingMutex;
std::set<TarvequilloEquationObject *> g_outstanding;

// Of two competing answers only the one that erases the entry gets true, which makes the set the
// test for who may release the references.
bool takeOutstanding(TarvequilloEquationObject *object)
{
    std::lock_guard lock(g_outstandingMutex);
    return g_outstanding.erase(object) > 0;
}

std::once_flag g_windowOnce;
bool g_windowClassRegistered = false;
HWND g_window = nullptr;

TarvequilloOleServer *oleServer()
{
    if (!g_bridgeSet || !g_host)
        return nullptr;
    return qobject_cast<TarvequilloOleServer *>(g_server.data());
}

} // namespace

void OleEditResult::setError(const QString &text)
{
    // A text of 300 units keeps its first 255, and error[255] is left for the zero; clearing the
    // whole tail also wipes a longer earlier text.
    const qsizetype n = std::min<qsizetype>(text.size(), 255);
    for (qsizetype i = 0; i < n; ++i)
        error[i] = text.at(i).unicode();
    for (qsizetype i = n; i < 256; ++i)
        error[i] = 0;
}

bool setOleBridge(QObject *host, TarvequilloServer *server)
{
    if (!host || !server)
        return false;
    g_host = host;
    g_server = server;
    g_bridgeSet = true;
    return true;
}

void startOleMessagePump(QObject *host)
{
    if (!host)
        return;
    auto *timer = new QTimer(host);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, host, [] { pumpOleMessages(); });
    timer->start();
    // Messages that arrive between ticks wake the pump at once.
    const int fd = messageQueueWakeupFd();
    if (fd >= 0) {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, host);
        QObject::connect(notifier, &QSocketNotifier::activated, host, [] {
            // Drained before the pump, so a message that comes in while pumping can signal again
            // and is not lost to a later drain.
            messageQueueWakeupDrain();
            pumpOleMessages();
        });
    }
}

void pumpOleMessages()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        TarvequilloOleServer *server = oleServer();
        if (server && server->isEmbeddingMode()) {
            QCoreApplication::quit();
            return;
        }
        // A normal start keeps running: the WM_QUIT is dropped.
    }
}

bool queueOleEditRequest(TarvequilloEquationObject *object, const QByteArray &frame)
{
    TarvequilloOleServer *server = oleServer();
    if (!object || !server)
        return false;
    const QByteArray copy = frame;
    QPointer<TarvequilloOleServer> target(server);
    QTimer::singleShot(0, g_host.data(), [target, object, copy] {
        if (target)
            target->requestOleEdit(object, copy);
    });
    // Lets the queued call run now, within about 50 ms, when this is the host's thread; the answer
    // may therefore arrive before this function returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return true;
}

void queueOleActivate(TarvequilloEquationObject *object)
{
    TarvequilloOleServer *server = oleServer();
    if (!object || !server)
        return;
    QPointer<TarvequilloOleServer> target(server);
    QTimer::singleShot(0, g_host.data(), [target, object] {
        if (target)
            target->requestOleActivate(object);
    });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void ensureOleAsyncWindow()
{
    // One attempt per process: if creation fails, g_window stays null and sendEditToApp refuses
    // its requests. The thread that gets here first owns the window and so runs oleAsyncWndProc.
    std::call_once(g_windowOnce, [] {
        if (!g_windowClassRegistered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = oleAsyncWndProc;
            wc.hInstance = currentModuleHandle();
            wc.lpszClassName = u"TarvequilloOleAsyncHost";
            RegisterClassW(&wc);
            g_windowClassRegistered = true;
        }
        if (!g_window)
            g_window = CreateWindowExW(WS_EX_NOACTIVATE, u"TarvequilloOleAsyncHost", u"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, currentModuleHandle(), nullptr);
    });
}

HWND oleAsyncWindow()
{
    return g_window;
}

bool sendEditToApp(TarvequilloEquationObject *object, const QByteArray &frame)
{
    ensureOleAsyncWindow();
    if (!g_window)
        return false;
    // Both references and the set entry must exist before the request is queued, because the
    // answer can come during the queueing call and would otherwise find nothing to take.
    object->AddRef();
    CoAddRefServerProcess();
    {
        std::lock_guard lock(g_outstandingMutex);
        g_outstanding.insert(object);
    }
    if (!queueOleEditRequest(object, frame)) {
        // Nothing was queued, so no answer will come to undo these steps.
        takeOutstanding(object);
        object->Release();
        releaseModuleReference();
        return false;
    }
    return true;
}

void postEditResult(TarvequilloEquationObject *object, const OleEditResult &result)
{
    // A second answer to one request would release the object and the
    // process twice: only the first counts.
    if (!object || !takeOutstanding(object))
        return;
    auto *copy = new OleEditResult(result);
    if (g_window && GetWindowThreadProcessId(g_window, nullptr) != GetCurrentThreadId()) {
        // SendMessageW returns after the window procedure has run on its own thread, which by then
        // has deleted the copy and dropped both references; doing either here would do it twice.
        SendMessageW(g_window, kOleApplyEditResultMessage, reinterpret_cast<WPARAM>(object),
                     reinterpret_cast<LPARAM>(copy));
        return;
    }
    object->applyEditResult(*copy);
    delete copy;
    object->Release();
    releaseModuleReference();
}

LRESULT oleAsyncWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kOleApplyEditResultMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    auto *object = reinterpret_cast<TarvequilloEquationObject *>(wParam);
    auto *result = reinterpret_cast<OleEditResult *>(lParam);
    if (object && result) {
        object->applyEditResult(*result);
        object->Release();
    }
    delete result;
    releaseModuleReference();
    return 0;
}
