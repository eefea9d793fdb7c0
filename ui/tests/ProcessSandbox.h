#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// A private home, configuration and runtime folder for programs a test
// starts, so parallel tests never meet each other's instance or settings.
class ProcessSandbox
{
public:
    ProcessSandbox()
    {
        for (const char *sub : {"home", "config", "run"})
            QDir(dir.path()).mkpath(QLatin1String(sub));
        QFile::setPermissions(runtimePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString runtimePath() const { return dir.filePath(QStringLiteral("run")); }

    // Writes the program's settings file with the given "uiLanguage".
    void setUiLanguage(const QString &value) const
    {
        QDir(dir.path()).mkpath(QStringLiteral("config/Tarvequillo"));
        QFile file(dir.filePath(QStringLiteral("config/Tarvequillo/Tarvequillo.conf")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("[General]\nuiLanguage=" + value.toUtf8() + "\n");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QTemporaryDir dir;
};
