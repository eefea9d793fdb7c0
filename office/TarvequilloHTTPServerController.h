#pragma once

#include <QObject>
#include <QString>

// The local HTTP server of the WPS plug-in on 127.0.0.1.
// Stand-in until office integration lands: it keeps its folder and port and
// does not listen.
class TarvequilloHTTPServerController : public QObject
{
    Q_OBJECT
public:
    TarvequilloHTTPServerController(const QString &webRoot, quint16 port, QObject *parent = nullptr);

    bool start();

    QString webRoot() const { return m_webRoot; }
    quint16 port() const { return m_port; }

private:
    QString m_webRoot;
    quint16 m_port;
};
