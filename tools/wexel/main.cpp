// tarvequillo-wexel: the companion LaTeX service on 127.0.0.1, compiling
// with texlive.
#include "platform/TerminationSignals.h"
#include "proto/ProtobufLogLimit.h"
#include "tools/wexel/WexelServer.h"
#include "tools/wexel/core/TexJobRunner.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QThreadPool>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvequillo-wexel"));
    // Frames from clients must not flood the log.
    protolog::installProtobufLogLimit();
    // A client that goes away mid-write must not end the service.
    std::signal(SIGPIPE, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local LaTeX compile service for Tarvequillo."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("9079"));
    const QCommandLineOption limitOption(QStringLiteral("time-limit"), QStringLiteral("Seconds one compile may take."),
                                         QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("Play a fault for tests: %1.")
                                             .arg(WexelFaults::names().join(QStringLiteral(", "))),
                                         QStringLiteral("fault"));
    const QCommandLineOption traceOption(QStringLiteral("trace"), QStringLiteral("Print one line per message received."));
    parser.addOptions({portOption, limitOption, faultOption, traceOption});
    parser.process(app);

    QTextStream err(stderr);
    WexelOptions options;
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "tarvequillo-wexel: bad --port " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    options.port = quint16(port);
    const double seconds = parser.value(limitOption).toDouble(&ok);
    if (!ok || !(seconds > 0) || seconds > 3600) {
        err << "tarvequillo-wexel: bad --time-limit " << parser.value(limitOption) << Qt::endl;
        return 2;
    }
    options.timeLimit = std::chrono::milliseconds(qint64(seconds * 1000));
    options.trace = parser.isSet(traceOption);
    for (const QString &fault : parser.values(faultOption)) {
        if (!options.faults.add(fault)) {
            err << "tarvequillo-wexel: unknown --fault " << fault << Qt::endl;
            return 2;
        }
    }

    texjob::removeLeftoverFolders();
    WexelServer server(options);
    QString error;
    if (!server.listen(&error)) {
        err << "tarvequillo-wexel: cannot listen on 127.0.0.1:" << options.port << ": " << error << Qt::endl;
        return 1;
    }
    // Asked to end (by the program at its exit, Ctrl+C, a logout), the
    // service stops its compiles first: each removes its job folder.
    platform::quitOnTerminationSignals(&app);
    QTextStream(stdout) << "listening " << server.port() << Qt::endl;
    const int result = app.exec();
    texjob::stopAllJobs();
    // The compiles deliver to the server: it stays until they have returned.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
