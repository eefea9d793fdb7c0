/*
 * Ties a service host process to an object's lifetime: construction starts it and stores its port
 * in the settings, destruction kills it.
 */
#pragma once
// The render stand-in (servicehost) for office tests, with every picture
// service of the settings pointed at it.

#include "tools/servicehost/testing/ServiceHostStart.h"

#include <QProcess>
#include <QSettings>
#include <QStringList>

class RenderStandIn
{
public:
    explicit RenderStandIn(QString program, QStringList arguments = {})
        : program(std::move(program))
        , arguments(std::move(arguments))
    {
        start();
    }
    ~RenderStandIn() { stop(); }
    void start()
    {
        // The settings are rewritten after each start, so a restart on another port is picked up.
        port = startServiceHost(process, program, arguments);
        pointAt(port);
    }
    void stop()
    {
        process.kill();
        // Waits up to five seconds for the killed process to end before it is restarted or
        // destroyed.
        process.waitForFinished(5000);
    }
    static void pointAt(int port)
    {
        QSettings settings;
        for (const char *name : {"latexViewState", "pdfRender", "visualViewState"})
            settings.setValue(QStringLiteral("services/%1Url").arg(QLatin1String(name)),
                              QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name)));
    }
    QString program;
    QStringList arguments;
    QProcess process;
    int port = 0;
};
