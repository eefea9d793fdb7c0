#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QThreadPool>

#include "tools/servicehost/LoopbackHttpServer.h"
#include "tools/wexel/core/FormulaDocument.h"

// Compiles the JSON render requests of the remote LaTeX rendering API with
// the companion stand-in's compile core (texlive in a private folder, no
// shell escape, a time limit), at most two at once on threads of their own so
// that the other routes keep answering.
class LatexRenderJobs : public QObject
{
    Q_OBJECT
public:
    explicit LatexRenderJobs(QObject *parent = nullptr);
    ~LatexRenderJobs() override;

    void submit(const QByteArray &requestJson, LoopbackHttpServer::Respond respond);

    // The formula of a request; false with the reason for one that names no
    // known engine or format.
    static bool formulaFromRequest(const QJsonObject &request, texjob::Formula &formula, QString &error);

private:
    QThreadPool m_pool;
};
