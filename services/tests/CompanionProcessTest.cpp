// The companion as a real child: how it is ended when the program ends.
#include "services/CompanionProcess.h"
#include "services/tests/ServiceTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A companion written in shell: it notes that it runs (after its signal
// disposition is set) and spins.
QString writeCompanion(const QTemporaryDir &folder, const QString &name, const QByteArray &onTerm)
{
    const QString path = folder.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n" + onTerm + "\necho up > \"$1.up\"\nwhile :; do sleep 0.05; done\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

bool startAndWaitUntilUp(const QString &program, const QString &marker)
{
    if (!CompanionProcess::ensureRunning(program, {marker}))
        return false;
    return QTest::qWaitFor([&] { return QFileInfo::exists(marker + QStringLiteral(".up")); }, 20000);
}

TEST(CompanionProcess, TheEndOfTheEventLoopAsksTheCompanionToEndBeforeItIsKilled)
{
    serviceTestApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("tidied"));
    const QString polite =
        writeCompanion(folder, QStringLiteral("polite.sh"), "trap 'echo tidied > \"$1\"; exit 0' TERM");
    ASSERT_TRUE(startAndWaitUntilUp(polite, marker)) << CompanionProcess::whyNotRunning().toStdString();
    EXPECT_TRUE(CompanionProcess::whyNotRunning().isEmpty());

    // The program's end: its event loop returns.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // Asked, not killed: it ran its own ending.
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(CompanionProcess::whyNotRunning(), QStringLiteral("it ended with exit code 0"));

    // One that does not go when asked is killed once the grace has passed.
    const QString deaf = writeCompanion(folder, QStringLiteral("deaf.sh"), "trap '' TERM");
    const QString deafMarker = folder.filePath(QStringLiteral("deaf"));
    ASSERT_TRUE(startAndWaitUntilUp(deaf, deafMarker)) << CompanionProcess::whyNotRunning().toStdString();
    CompanionProcess::stop(std::chrono::milliseconds(200));
    EXPECT_EQ(CompanionProcess::whyNotRunning(), QStringLiteral("it stopped unexpectedly"));
}

} // namespace
