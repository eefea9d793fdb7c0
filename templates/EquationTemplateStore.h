#pragma once

#include "export/EquationEditorMode.h"
#include "proto/EquationTemplateEntry.h"
#include "templates/EquationTemplateGroupInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class QSqlDatabase;

// The user's template library: named groups per editor mode, each holding
// templates (name, PNG thumbnail, equation data), in an SQLite file of the
// interface language that is seeded from the program on first use.
// Main thread only. While it is not ready, reads are empty and writes fail.
class EquationTemplateStore
{
public:
    static EquationTemplateStore &instance();

    bool initialize();
    bool open();

    QList<EquationTemplateGroupInfo> groups(EquationEditorMode mode);
    QList<EquationTemplateEntry> templates(qint64 groupId);

    qint64 addGroup(const QString &name, EquationEditorMode mode);
    bool updateGroup(qint64 id, const QString &name, EquationEditorMode mode);
    bool deleteGroup(qint64 id);
    bool addTemplate(const QString &name, const QByteArray &image, const QByteArray &data, qint64 groupId);
    bool updateTemplate(qint64 id, const QString &name, const QByteArray &image, const QByteArray &data,
                        qint64 groupId);
    bool deleteTemplate(qint64 id);

    bool reopen();
    bool resetConnection();

    bool isReady() const { return m_ready; }
    QString databasePath() const { return m_databasePath; }

    // Why the last open could not use the file, or which damaged file it kept
    // aside; handed out once, for the start-up warning.
    QString takeOpenProblem();
    // Why the last write failed when the file stopped it (read-only, full
    // disk, I/O): the file and the database's own words; empty otherwise.
    QString lastWriteProblem() const;

    // The value the mode column stores for an editor mode.
    static int modeColumnValue(EquationEditorMode mode);

    static const QString kConnectionName;
    static const QString kProbeConnectionName;

private:
    EquationTemplateStore() = default;

    enum class WriteCheck { Executes, ChangesRows, InsertId };
    qint64 write(const char *statement, const QVariantList &values, WriteCheck check);
    qint64 attemptWrite(const char *statement, const QVariantList &values, WriteCheck check);
    QSqlDatabase connection();
    bool prepareTarget(const QString &target);
    bool runSchemaStep();
    void reportProblem(const QString &text);
    // Copies the seed to the target; a failed copy is reported.
    void seedFrom(const QString &seed, const QString &target);

    bool m_ready = false;
    QString m_databasePath;
    QString m_openProblem;
    QString m_writeProblem;
};
