#pragma once

#include <QObject>
#include <QPointer>

class TarvequilloServer;

// Joins the office server to the editor windows it opens.
class TarvequilloServerController : public QObject
{
    Q_OBJECT
public:
    explicit TarvequilloServerController(QObject *parent = nullptr);

    void setServer(TarvequilloServer *server);
    bool start();

private:
    QPointer<TarvequilloServer> m_server;
};
