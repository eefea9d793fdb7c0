/*
 * Serves one client socket: received bytes gather in a buffer, whole frames are decoded and
 * handled in turn, a session request is answered directly and a render is compiled on a pool
 * thread. Renders count only once a session request has set the session id. The pool task works on
 * copies and hands its frame to the server, which queues it back to this object's thread. Closing
 * sets the cancel flag shared with the running compiles and emits finished, on which the server
 * forgets and deletes the connection.
 */
#include "tools/wexel/WexelConnection.h"

#include "tools/wexel/FormulaRequest.h"
#include "tools/wexel/WexelServer.h"
#include "tools/wexel/core/FormulaCompiler.h"
#include "proto/Schemas.h"
#include "proto/TypedMessageFrame.h"

#include <QThread>
#include <QThreadPool>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUuid>
#include <QtEndian>

#include <chrono>
#include <cstdio>

namespace msg = TarvequilloWexel::Message;
using Answer = msg::TWLRenderEquationWithLatexMessageReponse;

namespace {

// Requests are small; anything bigger is not one of ours.
constexpr quint32 kMaxRequestFrame = 1024 * 1024;
// A client that has not asked for a session this long after connecting is closed.
constexpr int kSessionWaitMs = 10000;
// A connection with nothing to compile closes after this silence; the client
// connects again when it has something.
constexpr int kIdleMs = 120000;
// Compiles one connection may have waiting at once: the pool serves them all.
constexpr int kMaxPendingCompiles = 4;

// Taken from the steady clock, so setting the system time cannot change how long a connection
// seems idle.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Builds a frame by hand, so that it can carry a type or payload no real message has. The layout
// is total length, name length, name with its closing zero, payload length, payload, with
// big-endian lengths. The total counts its own four bytes: a 38-character name and a 2-byte
// payload give 12 + 39 + 2 = 53.
QByteArray rawFrame(const QByteArray &typeName, const QByteArray &payload)
{
    QByteArray frame;
    const quint32 nameLength = quint32(typeName.size() + 1);
    const quint32 total = 12 + nameLength + quint32(payload.size());
    frame.resize(4);
    qToBigEndian(total, frame.data());
    QByteArray field(4, '\0');
    qToBigEndian(nameLength, field.data());
    frame += field + typeName + '\0';
    qToBigEndian(quint32(payload.size()), field.data());
    frame += field + payload;
    return frame;
}

// The answer as the faults shape it.
QByteArray answerFrame(Answer answer, const WexelFaults &faults)
{
    // The unknown frame goes ahead of whatever follows, so it combines with the other faults. Of
    // the faults that return early, the first one set wins.
    QByteArray out;
    if (faults.unknownFrame)
        out += rawFrame("TarvequilloWexel.Message.NoSuchMessage", "\x08\x01");
    // An answer to request 7 goes out as 1007.
    if (faults.wrongMessageId)
        answer.set_messageid(answer.messageid() + 1000);
    const QByteArray name = QByteArray::fromStdString(answer.GetDescriptor()->full_name());
    if (faults.badPayload)
        return out + rawFrame(name, QByteArray("\xff\xff\xff\xff", 4));
    if (faults.missingField) {
        answer.clear_messageid();
        return out + encodeTypedFrame(answer);
    }
    if (faults.shortLength) {
        QByteArray bad(8, '\0');
        qToBigEndian(quint32(8), bad.data());
        return out + bad;
    }
    if (faults.overLength) {
        QByteArray bad(16, '\0');
        qToBigEndian(quint32(TypedFrame::kMaxFrameLength + 1), bad.data());
        return out + bad;
    }
    return out + encodeTypedFrame(answer);
}

// Logs the type, and for a render its message id, but not the formula.
void trace(const google::protobuf::Message &message)
{
    QTextStream line(stderr);
    line << "received " << QString::fromStdString(message.GetDescriptor()->full_name());
    if (const auto *render = dynamic_cast<const msg::TWLRenderEquationWithLatexMessage *>(&message))
        line << " messageID=" << render->messageid();
    line << Qt::endl;
}

} // namespace

WexelConnection::WexelConnection(WexelServer *server, QTcpSocket *socket, quint64 id)
    : QObject(server)
    , server(server)
    , socket(socket)
    , sessionWait(new QTimer(this))
    , id(id)
    , cancelled(std::make_shared<std::atomic<bool>>(false))
    , idleWait(new QTimer(this))
    , lastHeardMs(nowMs())
{
    // The connection owns the socket from here, and both are deleted together.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &WexelConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &WexelConnection::close);
    sessionWait->setSingleShot(true);
    connect(sessionWait, &QTimer::timeout, this, &WexelConnection::close);
    sessionWait->start(kSessionWaitMs);
    idleWait->setSingleShot(true);
    // Runs two minutes after the last received bytes. A compile still going or an answer not yet
    // written earns another full wait instead of a close.
    connect(idleWait, &QTimer::timeout, this, [this] {
        if (idle())
            close();
        else
            idleWait->start(kIdleMs);
    });
    idleWait->start(kIdleMs);
}

bool WexelConnection::idle() const
{
    // Unwritten bytes count as work because close() aborts the socket, which would throw away the
    // rest of an answer.
    return pending == 0 && socket->bytesToWrite() == 0;
}

qint64 WexelConnection::idleSinceMs() const
{
    return nowMs() - lastHeardMs;
}

void WexelConnection::compileDone(const QByteArray &frame)
{
    // Raised in handle() and lowered here, both on this object's thread, so a plain int is enough.
    --pending;
    sendAnswer(frame);
}

WexelConnection::~WexelConnection()
{
    // Covers a connection deleted without close(), as when its parent server goes. The compiles
    // hold the flag by shared pointer, so it outlives this object.
    cancelled->store(true);
}

void WexelConnection::close()
{
    cancelled->store(true);
    sessionWait->stop();
    idleWait->stop();
    // Must come before abort(), whose disconnected signal would otherwise call close() again and
    // emit finished twice.
    socket->disconnect(this);
    socket->abort();
    // The server answers with deleteLater, so callers further up the stack can still read members,
    // as onReadyRead does after handle().
    emit finished(id);
}

void WexelConnection::sendAnswer(const QByteArray &frame)
{
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->write(frame);
}

void WexelConnection::onReadyRead()
{
    lastHeardMs = nowMs();
    idleWait->start(kIdleMs);
    buffer.append(socket->readAll());
    while (buffer.size() >= 4) {
        const quint32 total = qFromBigEndian<quint32>(buffer.constData());
        // Checked before the frame is complete, so an oversized length ends the connection instead
        // of filling the buffer. No later frame could be found after a wrong length.
        if (total > kMaxRequestFrame || total < TypedFrame::kHeaderBytes) {
            close();
            return;
        }
        TypedFrame::Status status = TypedFrame::Status::Incomplete;
        // The loop removes nothing from the buffer itself: it relies on the decoder to take out
        // the frame it returns or drops, or the same bytes would come round again.
        const auto message = decodeTypedFrame(buffer, &status);
        if (message) {
            if (server->options().trace)
                trace(*message);
            handle(*message);
            // Handling may have closed the connection; frames still in the buffer are then left
            // alone.
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            continue;
        }
        // After a dropped frame the next one is tried; with any other status the loop waits for
        // more bytes.
        if (status != TypedFrame::Status::Dropped)
            return;
    }
}

void WexelConnection::handle(const google::protobuf::Message &message)
{
    const WexelFaults &faults = server->options().faults;
    if (dynamic_cast<const msg::TWLRequestSessionIDMessage *>(&message)) {
        // Stopped before the faults are looked at, so a silent session stays open past the ten
        // seconds and the client meets silence, not a close.
        sessionWait->stop();
        if (faults.dropSession) {
            close();
            return;
        }
        if (faults.silentSession)
            return;
        // Asking again on the same connection returns the same id.
        if (sessionId.isEmpty())
            sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        msg::TWLResponseSessionIDMessage reply;
        reply.set_version(1);
        reply.set_sessionid(sessionId.toStdString());
        reply.set_status(faults.refuseSession ? msg::TWLResponseSessionIDMessage::ServerInterlnalError
                                              : msg::TWLResponseSessionIDMessage::Success);
        reply.set_clientname("TarvequilloWexel");
        sendAnswer(encodeTypedFrame(reply));
        return;
    }
    const auto *request = dynamic_cast<const msg::TWLRenderEquationWithLatexMessage *>(&message);
    // Other messages, and renders sent before a session exists, get no answer.
    if (!request || sessionId.isEmpty())
        return;
    if (faults.dropRender) {
        close();
        return;
    }
    // Filled before the checks, so a refusal too echoes the request's ids, with empty content and
    // a zero baseline.
    Answer base;
    base.set_version(1);
    base.set_sessionid(request->sessionid());
    base.set_taskid(request->taskid());
    base.set_messageid(request->messageid());
    base.set_format(Answer::PDF);
    base.set_content(std::string());
    base.set_baseline(0);
    const auto refuse = [&](const char *why) {
        base.set_status(Answer::ServerInterlnalError);
        base.add_errorlog(why);
        sendAnswer(answerFrame(base, faults));
    };
    // A session belongs to the connection that opened it.
    if (QString::fromStdString(request->sessionid()) != sessionId)
        return refuse("The session is not this connection's.");
    if (request->format() != msg::TWLRenderEquationWithLatexMessage::PDF)
        return refuse("Only PDF output is supported.");
    // With four renders unanswered a fifth is refused at once, not queued.
    if (pending >= kMaxPendingCompiles)
        return refuse("Too many renders are waiting on this connection.");
    ++pending;
    // The task below must not use this object, which may be deleted while TeX runs. It gets
    // values, the shared flag and the connection's id; the faults, though a reference here, are
    // copied by the capture.
    const texjob::Formula formula = texjob::formulaOf(*request);
    const auto timeLimit = server->options().timeLimit;
    const int slowMs = faults.slowMs;
    WexelServer *srv = server;
    const quint64 connectionId = id;
    const auto cancel = cancelled;
    QThreadPool::globalInstance()->start([=]() mutable {
        // The delay holds a pool thread and comes before the compile, so it does not use up the
        // time limit.
        if (slowMs > 0)
            QThread::msleep(ulong(slowMs));
        const texjob::FormulaAnswer result = texjob::compileFormula(formula, timeLimit, cancel.get());
        // The flag is set only when the connection closes or is deleted, so nobody waits for the
        // answer or the pending count.
        if (cancel->load())
            return;
        switch (result.status) {
        case texjob::FormulaAnswer::Success:
            base.set_status(Answer::Success);
            base.set_content(result.pdf.toStdString());
            base.set_baseline(result.baseline);
            break;
        case texjob::FormulaAnswer::SyntaxError:
            base.set_status(Answer::SyntaxError);
            break;
        case texjob::FormulaAnswer::ServerError:
            base.set_status(Answer::ServerInterlnalError);
            break;
        }
        // Copied for any status.
        for (const QString &line : result.errorLog)
            base.add_errorlog(line.toStdString());
        srv->deliver(connectionId, answerFrame(base, faults));
    });
}
