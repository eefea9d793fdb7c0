#pragma once
// The companion stand-in's TCP side: sessions on 127.0.0.1 for peers of our
// own user, one render after another per connection, compiles of different
// connections in parallel on the thread pool. Connections are capped in
// number, close when idle, and may each have a few compiles waiting.
#include "tools/wexel/WexelFaults.h"

#include <QHash>
#include <QObject>

#include <chrono>

class QTcpServer;
class WexelConnection;

struct WexelOptions {
    quint16 port = 9079;
    std::chrono::milliseconds timeLimit{30000};
    bool trace = false;
    WexelFaults faults;
};

class WexelServer : public QObject
{
    Q_OBJECT
public:
    explicit WexelServer(const WexelOptions &options, QObject *parent = nullptr);
    bool listen(QString *error);
    quint16 port() const;
    const WexelOptions &options() const { return opts; }

    // Called from a pool thread when a compile of connection `id` ends.
    void deliver(quint64 id, const QByteArray &frame);

private:
    void onNewConnection();
    // Closes the connection that has waited longest with nothing to do; false
    // when every one is busy.
    bool closeLongestIdle();

    WexelOptions opts;
    QTcpServer *server;
    QHash<quint64, WexelConnection *> connections;
    quint64 nextId = 1;
};
