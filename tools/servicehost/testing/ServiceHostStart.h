#pragma once

// Starts the stand-in for a test or a benchmark and reads the port it
// printed; 0 when it did not come up.

#include <QProcess>
#include <QStringList>

inline int startServiceHost(QProcess &process, const QString &program, const QStringList &arguments = {})
{
    process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    if (!process.waitForStarted(10000))
        return 0;
    while (process.waitForReadyRead(10000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("listening on "))
                return line.mid(13).toInt();
        }
    }
    return 0;
}
