/*
 * Runs each job on a pool thread and posts its reply to this object's thread as a queued call.
 */
#include "tools/servicehost/OffThreadReplies.h"

#include <QPointer>

OffThreadReplies::OffThreadReplies(int threads, QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(threads);
}

OffThreadReplies::~OffThreadReplies()
{
    // Waits for the jobs while the object still exists; replies still queued are then dropped with
    // it.
    m_pool.waitForDone();
}

void OffThreadReplies::answer(std::function<HttpReply()> work, const LoopbackHttpServer::Respond &respond)
{
    QPointer<OffThreadReplies> self(this);
    m_pool.start([self, work = std::move(work), respond] {
        const HttpReply reply = work();
        if (self)
            QMetaObject::invokeMethod(self.data(), [respond, reply] { respond(reply); }, Qt::QueuedConnection);
    });
}
