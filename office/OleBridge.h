#pragma once

// Joins the COM side of the OLE server (the equation objects) and its Qt
// side (TarvequilloOleServer): edit requests go to the Qt side as queued
// calls, results come back through a message-only window, and the thread's
// Windows messages (COM's incoming calls among them) are pumped while the Qt
// event loop runs.
#include "platform/com/Messages.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QObject;
class TarvequilloServer;
class TarvequilloEquationObject;

struct OleEditResult {
    bool ok = false;
    QByteArray frame;    // framed UpdateEquationMessage, may be empty
    QByteArray picture;  // EMF bytes, may be empty
    uint32_t baseline = 0;
    char16_t error[256] = {};

    // Copies at most 255 UTF-16 units and terminates.
    void setError(const QString &text);
};

// Private message of the asynchronous host window: wParam the object,
// lParam a heap OleEditResult.
constexpr UINT kOleApplyEditResultMessage = WM_USER + 0x1A7;

bool setOleBridge(QObject *host, TarvequilloServer *server);
void startOleMessagePump(QObject *host);
void pumpOleMessages();
bool queueOleEditRequest(TarvequilloEquationObject *object, const QByteArray &frame);
void queueOleActivate(TarvequilloEquationObject *object);
void ensureOleAsyncWindow();
HWND oleAsyncWindow();
bool sendEditToApp(TarvequilloEquationObject *object, const QByteArray &frame);
void postEditResult(TarvequilloEquationObject *object, const OleEditResult &result);
LRESULT oleAsyncWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
