#pragma once
// The remote LaTeX rendering API's client. Stand-in until the remote
// services land: every render answers that the service is not available.
#include "services/RemoteRenderRequest.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

class LaTeXRemoteRenderClient : public QObject
{
    Q_OBJECT
public:
    using RenderRequest = RemoteRenderRequest;

    explicit LaTeXRemoteRenderClient(QObject *parent = nullptr);

    // "pdflatex", "xelatex" or "lualatex:" (its colon belongs to the word);
    // unknown codes give "xelatex".
    static QString engineName(int engineType);
    // "display", "inline", "text", "eqnarray", "align"; unknown codes "display".
    static QString modeName(int mode);

signals:
    void renderSucceeded(const QByteArray &content, double baseline);
    void renderSyntaxError(const QStringList &errorLogs);
    void renderFailed(const QString &message);

public slots:
    void render(const LaTeXRemoteRenderClient::RenderRequest &request);
};
