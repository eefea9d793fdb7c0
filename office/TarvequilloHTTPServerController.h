#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class OfficeEquationEditorWindow;
class TarvequilloHTTPServer;
struct ServiceRenderResult;

// Joins the WPS plug-in's server to the editor: each edit session opens an
// office editor window; the confirmed export renders a PNG through the
// service of the window's mode and completes the session; a window closed
// without export completes it as cancelled.
class TarvequilloHTTPServerController : public QObject
{
    Q_OBJECT
public:
    TarvequilloHTTPServerController(const QString &webRoot, quint16 port, QObject *parent = nullptr);
    ~TarvequilloHTTPServerController() override;

    bool start();

    QString webRoot() const { return m_webRoot; }
    quint16 port() const;
    TarvequilloHTTPServer *server() const { return m_server; }
    // The open window of a session not yet exporting, or null.
    OfficeEquationEditorWindow *windowForSession(const QString &sessionId) const;

    void openEditorForSession(const QString &sessionId, const QString &equationInfo, bool display);

private slots:
    void onEditorExportRequested(OfficeEquationEditorWindow *window);

private:
    void onWindowDestroyed(const QString &sessionId);

    TarvequilloHTTPServer *m_server;
    QString m_webRoot;
    QHash<QString, QPointer<OfficeEquationEditorWindow>> m_sessionWindows;
};
