#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QQueue>

#include <functional>

#include "tools/servicehost/LoopbackHttpServer.h"

// Compiles the JSON render request of the remote LaTeX rendering API with
// texlive: one temporary folder per job, no shell escape, reads and writes
// kept inside the folder, a time limit that ends the whole process group, and
// at most two compilations at once (the rest wait their turn).
class LatexRenderJobs : public QObject
{
    Q_OBJECT
public:
    explicit LatexRenderJobs(QObject *parent = nullptr);

    void submit(const QByteArray &requestJson, LoopbackHttpServer::Respond respond);

    // The document compiled for a request, for tests; empty with `error` set
    // for a request that cannot be compiled.
    static QByteArray texSource(const QJsonObject &request, QString &error);
    // The depth of the first preview snippet in pt, from a TeX log; -1 without one.
    static double previewDepth(const QByteArray &log);
    // The error lines of a TeX log: each "!" line with the line that shows where.
    static QStringList errorLines(const QByteArray &log);

private:
    struct Job
    {
        QByteArray source;
        QString program;
        LoopbackHttpServer::Respond respond;
    };
    void startNext();
    void run(const Job &job);

    QQueue<Job> m_waiting;
    int m_running = 0;
};
