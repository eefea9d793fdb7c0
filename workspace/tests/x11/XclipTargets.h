#pragma once
// The X clipboard as another program sees it, through xclip: tests that run
// on a real X server read a copy's targets back with it.

#include <QByteArray>
#include <QProcess>
#include <QTest>

// The bytes of one clipboard target; empty when xclip cannot fetch it.
inline QByteArray readClipboardTarget(const char *target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QString::fromLatin1(target)});
    // Our event loop must run to serve the request.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        xclip.kill();
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}
