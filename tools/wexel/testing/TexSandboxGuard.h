#pragma once
// For tests that need a real TeX compile. Where no sandbox can be made (no
// user namespaces, as in some containers, or no bwrap) every compile is
// refused, which the TeX job runner's own tests check: these tests are then
// skipped. Asked as the runner asks: an empty sandbox must start.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

inline QString texSandboxMissing()
{
    static const QString missing = [] {
        const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
        if (bwrap.isEmpty())
            return QStringLiteral("bwrap is not installed");
        QProcess probe;
        probe.start(bwrap, {QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"),
                            QStringLiteral("--ro-bind"), QStringLiteral("/usr"), QStringLiteral("/usr"),
                            QStringLiteral("--symlink"), QStringLiteral("usr/bin"), QStringLiteral("/bin"),
                            QStringLiteral("--symlink"), QStringLiteral("usr/lib"), QStringLiteral("/lib"),
                            QStringLiteral("--symlink"), QStringLiteral("usr/lib64"), QStringLiteral("/lib64"),
                            QStringLiteral("--proc"), QStringLiteral("/proc"), QStringLiteral("--dev"),
                            QStringLiteral("/dev"), QStringLiteral("--tmpfs"), QStringLiteral("/tmp"),
                            QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("exit 0")});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("no TeX sandbox can be made here: ") +
                   QString::fromUtf8(probe.readAllStandardError()).trimmed();
        return QString();
    }();
    return missing;
}

#define TQ_REQUIRE_TEX_SANDBOX()                                                                   \
    do {                                                                                           \
        if (const QString missing_ = texSandboxMissing(); !missing_.isEmpty())                     \
            GTEST_SKIP() << missing_.toStdString();                                                \
    } while (0)
