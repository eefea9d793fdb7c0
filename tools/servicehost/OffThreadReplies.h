#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

#include "tools/servicehost/HttpMessage.h"
#include "tools/servicehost/LoopbackHttpServer.h"

// Work that answers a request, run on threads of its own so that the HTTP
// thread keeps accepting and answering; the reply goes back to the owner's
// thread, where the server writes it. A reply whose owner is gone is dropped.
class OffThreadReplies : public QObject
{
    Q_OBJECT
public:
    explicit OffThreadReplies(int threads, QObject *parent = nullptr);
    ~OffThreadReplies() override;

    void answer(std::function<HttpReply()> work, const LoopbackHttpServer::Respond &respond);

private:
    QThreadPool m_pool;
};
