#pragma once

// A servicehost started on a free port for one test, with the test's own
// settings folder (so both sides share the access token).

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

#include "services/tests/ServiceTestSupport.h"
#include "tools/servicehost/testing/ServiceHostStart.h"

class ServiceHostProcess
{
public:
    explicit ServiceHostProcess(const QStringList &extraArguments = {}, const QStringList &environment = {})
    {
        serviceTestApplication();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        port = startServiceHost(process, QStringLiteral(TQ_SERVICEHOST_EXE), extraArguments);
    }
    ~ServiceHostProcess()
    {
        process.kill();
        process.waitForFinished(5000);
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
    // Every service of the settings at this host.
    void pointServicesHere() const { pointServicesAt(base()); }
    // All the program wrote so far.
    QByteArray allOutput()
    {
        output += process.readAllStandardOutput() + process.readAllStandardError();
        return output;
    }

    QProcess process;
    int port = 0;
    QByteArray output;
};
