#pragma once
// Starts tarvequillo-wexel on a free port for a test and waits until it
// listens. Header-only: the stand-in's own tests and its clients' tests use it.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTcpServer>
#include <QStringList>

// A loopback port that nothing listens on (just freed).
inline quint16 closedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Runs a Python snippet as the unprivileged user "nobody" (root only) and
// returns its first output line; the process stays up until it ends.
inline QString runAsNobody(QProcess &process, const QString &script)
{
    process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                              QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                                              QStringLiteral("-c"), script});
    if (!process.waitForStarted(10000))
        return {};
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    return QString::fromUtf8(out).trimmed();
}

class WexelStandIn
{
public:
    explicit WexelStandIn(const QStringList &arguments = {},
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TQ_WEXEL_EXE), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        if (!process.waitForStarted(30000))
            return;
        QByteArray out;
        while (!out.contains('\n') && process.waitForReadyRead(60000))
            out += process.readAllStandardOutput();
        if (out.startsWith("listening "))
            port = quint16(out.mid(10).trimmed().toUInt());
    }
    ~WexelStandIn()
    {
        process.kill();
        process.waitForFinished(10000);
    }
    WexelStandIn(const WexelStandIn &) = delete;
    WexelStandIn &operator=(const WexelStandIn &) = delete;

    // What --trace printed so far.
    QString trace()
    {
        errors += process.readAllStandardError();
        return QString::fromUtf8(errors);
    }

    // Waits until --trace has printed `text` (or 30 s have passed).
    bool waitForTrace(const QString &text)
    {
        process.setReadChannel(QProcess::StandardError);
        QElapsedTimer clock;
        clock.start();
        while (!trace().contains(text) && clock.elapsed() < 30000)
            process.waitForReadyRead(200);
        process.setReadChannel(QProcess::StandardOutput);
        return trace().contains(text);
    }

    QProcess process;
    quint16 port = 0;

private:
    QByteArray errors;
};
