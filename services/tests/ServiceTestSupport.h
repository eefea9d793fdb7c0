/*
 * Lets a client under test and its HTTP server run in one thread on one event loop. Constructing a
 * LoopbackResponder first creates the application and then listens on a port the system picks;
 * pointServicesAt then writes that address into the settings. Bytes from each connection are
 * gathered until a request is whole, then it is recorded and answered according to the reply set
 * at that moment. Nothing moves unless the event loop runs, so a test has to wait with an
 * event-processing call.
 */
#pragma once

// A test application with its own settings folder, and a loopback HTTP
// responder that records each request and answers with a canned reply.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

// Creates the application on the first call and returns the same one afterwards. The argument
// count and array are static because QGuiApplication refers to them for its whole life. The
// settings folder is never deleted by the code, so it stays in place while the process runs.
inline QGuiApplication &serviceTestApplication()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    static int argc = 1;
    static char name[] = "services_tests";
    static char *argv[] = {name, nullptr};
    // The variable must be set before anything opens a QSettings, since the settings path is
    // derived from it.
    static QGuiApplication *app = [] {
        // Settings (and the access token) of the tests stay in a folder of their own.
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
        auto *created = new QGuiApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        return created;
    }();
    return *app;
}

// A loopback port that nothing listens on.
inline int closedPort()
{
    // Port 0 makes the system pick a free port. The server's destructor closes it again on return,
    // which leaves a number that refuses connections.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

struct RecordedRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct CannedReply
{
    // Answer sends the status, headers and body. Hang keeps the connection open without a word, so
    // the client has to time out. Close aborts the connection once the request has been read.
    enum Kind { Answer, Hang, Close };
    Kind kind = Answer;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

class LoopbackResponder : public QObject
{
public:
    explicit LoopbackResponder(const QHostAddress &address = QHostAddress::LocalHost)
    {
        serviceTestApplication();  // the server needs the event loop's dispatcher
        server.listen(address, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = server.nextPendingConnection())
                accept(socket);
        });
    }

    QUrl base(const QString &path = QString()) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(server.serverAddress().toString());
        url.setPort(server.serverPort());
        url.setPath(path);
        return url;
    }

    bool isListening() const { return server.isListening(); }

    CannedReply reply;
    QList<RecordedRequest> requests;
    // Counted on accepting, before any data arrives, so 0 means that no connection was accepted at
    // all.
    int connections = 0;

private:
    void accept(QTcpSocket *socket)
    {
        ++connections;
        // Each connection has its own buffer, kept alive by the handler that captures it. A
        // request may arrive in several pieces, and the handler runs again for each.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            RecordedRequest request;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon <= 0)
                    continue;
                // Only the separator's one blank goes: a value may begin with a blank of its own.
                QByteArray value = lines[i].mid(colon + 1);
                // The head was split at line feeds, so the carriage return is still at the end of
                // each line.
                if (value.endsWith('\r'))
                    value.chop(1);
                if (value.startsWith(' '))
                    value.remove(0, 1);
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), value);
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // The 4 stands for the blank line's \r\n\r\n. With a head of 100 bytes and a length of
            // 20, nothing is recorded until 124 bytes are there; the head is then simply parsed
            // again. Without a Content-Length the body counts as empty.
            if (buffer->size() < headEnd + 4 + length)
                return;
            request.body = buffer->mid(headEnd + 4, length);
            buffer->clear();
            requests.append(request);
            respond(socket);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void respond(QTcpSocket *socket)
    {
        if (reply.kind == CannedReply::Hang)
            return;
        if (reply.kind == CannedReply::Close) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        for (const auto &[name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        socket->write(out);
        // Closes only after the pending bytes have been written, unlike abort, which would drop
        // them.
        socket->disconnectFromHost();
    }

    QTcpServer server;
};

// Points every service of the settings at `base` (each at its own path).
inline void pointServicesAt(const QUrl &base)
{
    // A plain QSettings finds its file through the organization and application names, so
    // serviceTestApplication must have run first. Creating a LoopbackResponder takes care of that.
    QSettings settings;
    const char *keys[] = {"latexViewStateUrl", "pdfRenderUrl",  "visualViewStateUrl", "tqdataConvertUrl",
                          "latexParseUrl",     "mtefParseUrl", "latexRenderApiUrl"};
    for (const char *key : keys) {
        QString name = QString::fromLatin1(key);
        // Drops the "Url" at the end: latexRenderApiUrl becomes the path /latexRenderApi, so a
        // recorded target shows which service was called.
        name.chop(3);
        settings.setValue(QStringLiteral("services/") + QLatin1String(key), base.toString() + QLatin1Char('/') + name);
    }
}
