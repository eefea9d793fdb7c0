#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QStringList>

#include "services/RemoteRenderRequest.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Compiles a LaTeX equation with a full TeX engine on the remote rendering
// API ("/api/latexrender", JSON in and out) and reports the PDF through
// signals. Lives on the main thread.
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

    // The request document as it is sent.
    static QByteArray requestDocument(const RenderRequest &request);
    // 0 success, 1 syntax error, anything else a failure.
    static int parseStatus(const QJsonDocument &document);
    // The PDF of a success reply; empty when there is none.
    static QByteArray extractContent(const QJsonDocument &document);
    // "detail" as one text.
    static QString errorMessage(const QJsonDocument &document);

    // The time limit; shortened by tests.
    static void setTimeLimitForTesting(int ms);

public slots:
    void render(const LaTeXRemoteRenderClient::RenderRequest &request);

signals:
    void renderSucceeded(const QByteArray &pdfBase64OrRaw, double baseline);
    void renderSyntaxError(const QStringList &errorLogs);
    void renderFailed(const QString &message);

private:
    void onReplyFinished(QNetworkReply *reply, QTimer *timer, bool timedOut, bool tooLarge);

    QNetworkAccessManager *m_manager;
};
