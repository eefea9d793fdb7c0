#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QStringList>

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
    struct RenderRequest
    {
        QString taskId = QStringLiteral("task01");
        QString preamble;
        QString body;
        QString engineType;    // "pdflatex", "xelatex" or "lualatex:"
        QString equationMode;  // "display", "inline", "text", "eqnarray", "align"
        QColor color = QColor(0, 0, 0);
        double fontSize = 12.0;
        float leftMargin = 0;
        float topMargin = 0;
        float rightMargin = 0;
        float bottomMargin = 0;
        QString locale = QStringLiteral("zh_cn");
    };

    explicit LaTeXRemoteRenderClient(QObject *parent = nullptr);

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

Q_DECLARE_METATYPE(LaTeXRemoteRenderClient::RenderRequest)
