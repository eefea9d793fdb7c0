/*
 * Renders LaTeX through a local companion process, exchanging protobuf frames over TCP. A render
 * without a session is parked in pendingRequest while enterConnecting connects, starting the
 * companion on the first refusal. onSocketConnected checks who owns the listener and asks for a
 * session; handleMessage accepts the session and sends the parked request. Answers are matched to
 * the render in flight by message id, after which a waiting request follows. Timers and socket
 * signals work on the same state variables, so late ones are sorted out by state, period number or
 * id.
 */
#include "services/TarvequilloWexelClient.h"

#include "platform/LoopbackSocketOwner.h"
#include "proto/TypedMessageFrame.h"
#include "services/CompanionProcess.h"
#include "services/EquationMessageBuilders.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

namespace msg = TarvequilloWexel::Message;

namespace {

constexpr const char *kHost = "127.0.0.1";
constexpr const char *kClientName = "Tarvequillo";
constexpr int kMessageVersion = 1;
constexpr int kMaxStartupTicks = 11;
constexpr int kMaxConnectAttempts = 20;

} // namespace

// One set shared by the whole process. Each timer start reads it again, so a change takes effect
// at the next start.
TarvequilloWexelClient::Settings &TarvequilloWexelClient::settings()
{
    static Settings s;
    return s;
}

TarvequilloWexelClient::TarvequilloWexelClient(QObject *parent)
    : QObject(parent)
    , socket(new QTcpSocket(this))
    , reconnectTimer(new QTimer(this))
    , heartbeatTimer(new QTimer(this))
    , sessionTimer(new QTimer(this))
    , renderTimer(new QTimer(this))
{
    // Registered under the spelling used in the render slot, so that a queued call can find the
    // type by that name.
    qRegisterMetaType<WexelRenderRequest>("TarvequilloWexelClient::RenderRequest");
    const Settings &s = settings();
    heartbeatTimer->setInterval(s.heartbeatMs);
    sessionTimer->setSingleShot(true);
    sessionTimer->setInterval(s.sessionTimeoutMs);
    reconnectTimer->setSingleShot(true);
    renderTimer->setSingleShot(true);
    renderTimer->setInterval(s.renderTimeoutMs);
    connect(heartbeatTimer, &QTimer::timeout, this, &TarvequilloWexelClient::sendHeartbeat);
    connect(sessionTimer, &QTimer::timeout, this, &TarvequilloWexelClient::onSessionRequestTimeout);
    connect(reconnectTimer, &QTimer::timeout, this, [this] { tryConnect(); });
    connect(renderTimer, &QTimer::timeout, this, &TarvequilloWexelClient::onRenderTimeout);
    connect(socket, &QTcpSocket::connected, this, &TarvequilloWexelClient::onSocketConnected);
    connect(socket, &QTcpSocket::disconnected, this, &TarvequilloWexelClient::onSocketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &TarvequilloWexelClient::onSocketError);
    connect(socket, &QTcpSocket::readyRead, this, &TarvequilloWexelClient::onSocketReadyRead);
}

TarvequilloWexelClient::~TarvequilloWexelClient()
{
    // Nothing may reach the signals of a half-destroyed client.
    socket->disconnect(this);
    abortSocket();
}

// The first known cause wins: the given reason, then what CompanionProcess reports, then "it did
// not answer". `why` is filled in last, so a percent sequence inside it is not taken for a
// placeholder.
QString TarvequilloWexelClient::cannotConnectText(const QString &reason) const
{
    QString why = reason.isEmpty() ? CompanionProcess::whyNotRunning() : reason;
    if (why.isEmpty())
        why = tr("it did not answer");
    QString text = tr("TarvequilloWexel, the LaTeX service Tarvequillo starts on this computer (127.0.0.1:%1), could "
                      "not be started: %2.")
                       .arg(settings().port)
                       .arg(why);
    const bool texInstalled = !QStandardPaths::findExecutable(QStringLiteral("xelatex")).isEmpty()
        || !QStandardPaths::findExecutable(QStringLiteral("lualatex")).isEmpty()
        || !QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty();
    if (!texInstalled)
        text += QStringLiteral("\n\n")
            + tr("TeX is not installed (no xelatex, lualatex or pdflatex was found): install the Debian package "
                 "texlive-xetex.");
    return text;
}

void TarvequilloWexelClient::abortSocket()
{
    // abort() can emit signals before it returns; the flag makes onSocketError ignore those of our
    // own abort. onSocketDisconnected does not look at it and still runs for a connected socket.
    aborting = true;
    socket->abort();
    aborting = false;
}

void TarvequilloWexelClient::connectToWexel()
{
    enterConnecting();
}

// The state is reset before the socket is aborted, so the disconnected signal raised by the abort
// finds no render in flight and emits no renderFailed.
void TarvequilloWexelClient::disconnectFromWexel()
{
    reconnectTimer->stop();
    heartbeatTimer->stop();
    sessionTimer->stop();
    renderTimer->stop();
    hasSession = false;
    sessionId.clear();
    state = Idle;
    ++connectingPeriod;
    renderInFlight = false;
    inFlightMessageId = 0;
    startupTicks = 0;
    connectAttempts = 0;
    abortSocket();
}

void TarvequilloWexelClient::enterConnecting()
{
    // A call while an attempt runs, or with a session in place, joins what is there; a request
    // parked during an attempt goes out once the session is ready.
    if (state == Connecting || state == SessionRequested || hasSession)
        return;
    reconnectTimer->stop();
    sessionTimer->stop();
    startupTicks = 0;
    connectAttempts = 0;
    hasSession = false;
    sessionId.clear();
    // Half a frame left from the last connection would put the new one out of step.
    receiveBuffer.clear();
    state = Connecting;
    companionStartTried = false;
    const quint64 period = ++connectingPeriod;
    ++startupTicks;
    if (startupTicks > kMaxStartupTicks) {
        fail(tr("Cannot start TarvequilloWexel. Confirm the app is installed."));
        return;
    }
    QTimer::singleShot(settings().startupTickMs, this, [this, period] { onStartupTick(period); });
    tryConnect();
}

void TarvequilloWexelClient::onStartupTick(quint64 period)
{
    if (state != Connecting || period != connectingPeriod)
        return;
    // enterConnecting counts the first tick, so the eleventh firing makes 12 and fails: about 11 s
    // with 1000 ms ticks, whatever the connect attempts are doing.
    if (++startupTicks > kMaxStartupTicks) {
        fail(tr("Cannot start TarvequilloWexel. Confirm the app is installed."));
        return;
    }
    QTimer::singleShot(settings().startupTickMs, this, [this, period] { onStartupTick(period); });
}

void TarvequilloWexelClient::tryConnect()
{
    if (state != Connecting)
        return;
    ++connectAttempts;
    abortSocket();
    socket->connectToHost(QString::fromLatin1(kHost), settings().port, QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
}

bool TarvequilloWexelClient::startCompanion()
{
    const Settings &s = settings();
    const QString program = s.companionProgram.isEmpty() ? CompanionProcess::defaultProgram() : s.companionProgram;
    return CompanionProcess::ensureRunning(program, {QStringLiteral("--port"), QString::number(s.port)});
}

void TarvequilloWexelClient::onSocketConnected()
{
    reconnectTimer->stop();
    // Loopback is shared by every local user: talk only to our own listener,
    // and to none whose owner cannot be told (it went away meanwhile).
    const auto owner = LoopbackSocketOwner::listenerUid(settings().port, QHostAddress(QString::fromLatin1(kHost)));
    // An empty optional is unequal to any uid; cannotConnectText then gets no reason and looks for
    // one itself.
    if (owner != ::getuid()) {
        fail(cannotConnectText(owner ? tr("the port is held by a program of another user") : QString()));
        return;
    }
    connectAttempts = 0;
    // Leaving Connecting also ends the tick chain, so from here sessionTimer bounds the wait.
    state = SessionRequested;
    if (socket->state() == QAbstractSocket::ConnectedState) {
        msg::TWLRequestSessionIDMessage request;
        request.set_version(kMessageVersion);
        request.set_clientname(kClientName);
        socket->write(encodeTypedFrame(request));
    }
    sessionTimer->start(settings().sessionTimeoutMs);
}

void TarvequilloWexelClient::onSocketError()
{
    if (aborting)
        return;
    const QAbstractSocket::SocketError error = socket->error();
    // Only a refusal is retried, since the companion may still be starting; another error ends the
    // attempt at once.
    if (state == Connecting && error == QAbstractSocket::ConnectionRefusedError) {
        // One start per Connecting period, or each refusal would ask for another.
        if (settings().startCompanion && !companionStartTried) {
            companionStartTried = true;
            if (!startCompanion()) {
                fail(tr("Cannot start TarvequilloWexel. Confirm the app is installed."));
                return;
            }
        }
        // The 20th refused attempt fails instead of waiting, so there are at most 19 waits.
        if (connectAttempts < kMaxConnectAttempts)
            reconnectTimer->start(settings().reconnectDelayMs);
        else
            fail(cannotConnectText());
        return;
    }
    const QString text = socket->errorString();
    if (state == Connecting || state == SessionRequested) {
        fail(error == QAbstractSocket::ConnectionRefusedError ? cannotConnectText() : text);
        return;
    }
    if (renderInFlight)
        failRenderInFlight(text);
}

// The fields are cleared before the signal goes out: a receiver may call render() straight away,
// and a disconnected signal from the same loss must not report this render again.
void TarvequilloWexelClient::failRenderInFlight(const QString &message)
{
    renderTimer->stop();
    renderInFlight = false;
    inFlightMessageId = 0;
    emit renderFailed(message);
}

void TarvequilloWexelClient::onSocketDisconnected()
{
    heartbeatTimer->stop();
    sessionTimer->stop();
    renderTimer->stop();
    hasSession = false;
    sessionId.clear();
    // Remembered before the reset, because renderFailed goes out last, when the client is Idle and
    // a receiver can ask for a new render at once.
    const bool wasInFlight = renderInFlight;
    renderInFlight = false;
    inFlightMessageId = 0;
    state = Idle;
    ++connectingPeriod;
    if (wasInFlight)
        emit renderFailed(tr("Connection to TarvequilloWexel was lost."));
}

void TarvequilloWexelClient::onSessionRequestTimeout()
{
    if (state == SessionRequested)
        fail(tr("Session ID request timed out. Confirm TarvequilloWexel is running."));
}

// The session is kept and the waiting request goes next. Should the answer to request 7 arrive
// after request 8 was sent, its id no longer matches and handleMessage drops it.
void TarvequilloWexelClient::onRenderTimeout()
{
    if (!renderInFlight)
        return;
    failRenderInFlight(tr("Compile failed (server internal error)."));
    sendPendingIfIdle();
}

// Ends a connection attempt and resets to Idle. The message goes out as renderFailed if a request
// is waiting or still in flight, otherwise as sessionFailed.
void TarvequilloWexelClient::fail(const QString &message)
{
    reconnectTimer->stop();
    sessionTimer->stop();
    heartbeatTimer->stop();
    hasSession = false;
    sessionId.clear();
    state = Idle;
    // Outdates the startup tick still pending, which carries the old number.
    ++connectingPeriod;
    startupTicks = 0;
    connectAttempts = 0;
    // A connected socket reports its loss through onSocketDisconnected, which
    // then answers the render in flight; the message below is for the rest.
    abortSocket();
    renderTimer->stop();
    if (hasPendingRequest || renderInFlight) {
        hasPendingRequest = false;
        renderInFlight = false;
        inFlightMessageId = 0;
        emit renderFailed(message);
    } else {
        emit sessionFailed(message);
    }
}

void TarvequilloWexelClient::onSocketReadyRead()
{
    receiveBuffer.append(socket->readAll());
    for (;;) {
        TypedFrame::Status status = TypedFrame::Status::Incomplete;
        // One read may bring several frames or part of one; an incomplete frame waits in
        // receiveBuffer for the next signal. The loop counts on decodeTypedFrame taking each
        // decoded or dropped frame out of the buffer.
        std::unique_ptr<google::protobuf::Message> message = decodeTypedFrame(receiveBuffer, &status);
        if (message) {
            handleMessage(*message);
            // The handler may have reset the connection and the buffer.
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            continue;
        }
        if (status == TypedFrame::Status::Dropped)
            continue;
        if (status == TypedFrame::Status::Unrecoverable) {
            // Out of step with the companion: drop the connection; a render
            // in flight is reported lost.
            socket->abort();
        }
        return;
    }
}

// Messages of other types match neither cast and are ignored.
void TarvequilloWexelClient::handleMessage(const google::protobuf::Message &message)
{
    if (const auto *session = dynamic_cast<const msg::TWLResponseSessionIDMessage *>(&message)) {
        // An answer outside the session request would report a render twice.
        if (state != SessionRequested)
            return;
        sessionTimer->stop();
        if (session->status() != msg::TWLResponseSessionIDMessage::Success) {
            fail(tr("Failed to establish TarvequilloWexel session."));
            return;
        }
        sessionId = QString::fromStdString(session->sessionid());
        hasSession = true;
        state = Ready;
        heartbeatTimer->start(settings().heartbeatMs);
        // The session is fully set up before the signal, so a receiver can call render() and have
        // it sent directly; a parked request then waits until that render has ended.
        emit sessionReady();
        sendPendingIfIdle();
        return;
    }
    if (const auto *answer = dynamic_cast<const msg::TWLRenderEquationWithLatexMessageReponse *>(&message)) {
        // Nothing asked, or an answer to another request: not ours.
        if (!renderInFlight || inFlightMessageId == 0 || answer->messageid() != inFlightMessageId)
            return;
        renderTimer->stop();
        renderInFlight = false;
        inFlightMessageId = 0;
        switch (answer->status()) {
        case msg::TWLRenderEquationWithLatexMessageReponse::Success:
            emit renderSucceeded(QByteArray::fromStdString(answer->content()), answer->baseline());
            break;
        case msg::TWLRenderEquationWithLatexMessageReponse::SyntaxError: {
            QStringList logs;
            for (const std::string &line : answer->errorlog())
                logs << QString::fromStdString(line);
            emit renderSyntaxError(logs);
            break;
        }
        default: {
            // The companion's log says why (a missing TeX program, say).
            QString text = tr("Compile failed (server internal error).");
            for (const std::string &line : answer->errorlog())
                text += QLatin1Char('\n') + QString::fromStdString(line);
            emit renderFailed(text);
            break;
        }
        }
        sendPendingIfIdle();
    }
}

void TarvequilloWexelClient::sendPendingIfIdle()
{
    if (!hasPendingRequest || renderInFlight || !hasSession)
        return;
    hasPendingRequest = false;
    render(pendingRequest);
}

void TarvequilloWexelClient::render(const RenderRequest &request)
{
    // There is one waiting slot: with A in flight, B waiting and then C requested, C replaces B
    // and B is not sent.
    if (renderInFlight) {
        pendingRequest = request;
        hasPendingRequest = true;
        return;
    }
    if (hasSession) {
        sendRenderRequest(request);
        return;
    }
    pendingRequest = request;
    hasPendingRequest = true;
    enterConnecting();
}

void TarvequilloWexelClient::sendRenderRequest(const RenderRequest &request)
{
    // Ids start at 1, leaving 0 to mean that nothing is in flight.
    const std::uint64_t id = nextMessageId++;
    const auto message = buildRenderEquationMessage(request, sessionId, id);
    inFlightMessageId = id;
    renderInFlight = true;
    renderTimer->start(settings().renderTimeoutMs);
    // If the socket is not connected nothing is written, and renderTimer ends the render.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->write(encodeTypedFrame(message));
}

void TarvequilloWexelClient::sendHeartbeat()
{
    if (!hasSession || sessionId.isEmpty() || socket->state() != QAbstractSocket::ConnectedState)
        return;
    msg::TWLHeartBeatMessage beat;
    beat.set_version(kMessageVersion);
    beat.set_sessionid(sessionId.toStdString());
    // Local time to the second, without a UTC offset.
    beat.set_timestamp(QDateTime::currentDateTime().toString(Qt::ISODate).toStdString());
    socket->write(encodeTypedFrame(beat));
}
