// servicehost: the loopback stand-in for the rendering, conversion and
// parsing services. Listens on 127.0.0.1 only.
//   servicehost [--port N] [--fault echo|empty-200|error-json|error-text|hang|close]
// --port 0 picks a free port; the port is printed as "listening on N".

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "platform/TerminationSignals.h"
#include "services/ServiceEndpoints.h"
#include "tools/servicehost/LoopbackHttpServer.h"
#include "tools/servicehost/ServiceHost.h"
#include "tools/wexel/core/TexJobRunner.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same settings as the program: the access token is shared.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));

    int port = kServiceHostDefaultPort;
    ServiceHost::Fault fault = ServiceHost::Fault::None;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == QLatin1String("--port")) {
            port = value.toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
            ++i;
        } else if (a == QLatin1String("--fault")) {
            ok = ServiceHost::faultFromName(value, fault);
            ++i;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: servicehost [--port N] [--fault echo|empty-200|error-json|error-text|hang|close]\n");
            return 2;
        }
    }

    LoopbackHttpServer server;
    ServiceHost host(fault);
    server.setHandler([&host](const HttpRequest &request, const LoopbackHttpServer::Respond &respond) {
        host.handle(request, respond);
    });
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "servicehost: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Asked to end (by the program at its exit, Ctrl+C, a logout), the
    // stand-in stops its compiles: each removes its job folder, and the host
    // waits for them as it goes.
    platform::quitOnTerminationSignals(&app);
    std::printf("listening on %d\n", int(server.port()));
    std::fflush(stdout);
    const int result = app.exec();
    texjob::stopAllJobs();
    return result;
}
