/*
 * Gives the template tests an application, private folders and simple access to files and
 * databases. templateTestApplication() builds the one QApplication on first use, with the home and
 * XDG folders already redirected. A TemplateSandbox then points home and data at its own temporary
 * folder, and restartStore() makes the store reconnect. fileBytes, writeFile and rawSql work past
 * the store, so a test can prepare a file or inspect the result independently.
 */
#pragma once

#include "templates/EquationTemplateStore.h"
#include "templates/TemplateDatabaseFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdlib>

// The test program's application: English interface, every user folder in a
// temporary place (never the real home).
inline QApplication &templateTestApplication()
{
    static QTemporaryDir home;
    // QApplication keeps references to argc and argv, so they must live as long as the application
    // does.
    static int argc = 1;
    static char name[] = "templates_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        ::setenv("HOME", qPrintable(home.path()), 1);
        ::setenv("XDG_CONFIG_HOME", qPrintable(home.path() + QStringLiteral("/config")), 1);
        ::setenv("XDG_DATA_HOME", qPrintable(home.path() + QStringLiteral("/data")), 1);
        ::setenv("XDG_CACHE_HOME", qPrintable(home.path() + QStringLiteral("/cache")), 1);
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        // QSettings finds its file through the organization and application names, so those have
        // to be set first.
        QSettings().setValue(QStringLiteral("uiLanguage"), QStringLiteral("en"));
        return created;
    }();
    return *app;
}

// A fresh, empty home and data folder for one test; the store starts over there.
class TemplateSandbox
{
public:
    // The application comes first because its first call sets the same variables; made later, it
    // would override the sandbox. The config folder is left alone, so settings are shared between
    // sandboxes.
    TemplateSandbox()
    {
        templateTestApplication();
        ::setenv("HOME", qPrintable(m_dir.path()), 1);
        ::setenv("XDG_DATA_HOME", qPrintable(m_dir.path() + QStringLiteral("/data")), 1);
        QDir().mkpath(templateDataFolder());
    }

    QString home() const { return m_dir.path(); }
    QString dataFolder() const { return templateDataFolder(); }
    QString englishFile() const { return dataFolder() + QStringLiteral("/tarvequillo_en.db"); }
    QString chineseFile() const { return dataFolder() + QStringLiteral("/tarvequillo_zh_cn.db"); }

    // Creating a sandbox does not touch the store, so a test that uses the store calls this
    // afterwards.
    bool restartStore() { return EquationTemplateStore::instance().resetConnection(); }

private:
    QTemporaryDir m_dir;
};

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Runs statements on a file through a connection of its own; returns the
// first column of the last statement's rows.
inline QVariantList rawSql(const QString &path, const QStringList &statements)
{
    QVariantList values;
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase, which requires that nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw_test"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                // Drops the rows of the statement before, so only the last one's remain. A failing
                // statement leaves the list empty.
                values.clear();
                query.exec(statement);
                while (query.next())
                    values << query.value(0);
            }
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw_test"));
    return values;
}
