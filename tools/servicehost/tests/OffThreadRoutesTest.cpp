// Every route that converts or draws answers from a thread of its own: the
// request handler returns before the answer, which arrives on the server's
// thread, and a slow conversion leaves that thread free.
#include "services/AccessTokenSource.h"
#include "services/tests/ServiceTestSupport.h"
#include "tools/servicehost/OffThreadReplies.h"
#include "tools/servicehost/ServiceHost.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// What a recorded reply leaves behind. The defaults stand for "no reply yet", so status and thread
// mean something only once calls is above zero.
struct Answer
{
    int calls = 0;
    int status = 0;
    QThread *thread = nullptr;
};

// The callback keeps a reference, not a copy, so the Answer has to be alive when a reply arrives.
LoopbackHttpServer::Respond recordInto(Answer &answer)
{
    return [&answer](const HttpReply &reply) {
        ++answer.calls;
        answer.status = reply.status;
        answer.thread = QThread::currentThread();
    };
}

TEST(OffThreadReplies, WorkRunsElsewhereAndTheReplyComesBackToTheOwnersThread)
{
    serviceTestApplication();
    OffThreadReplies workers(1);
    QSemaphore release;
    // Written by the thread doing the work and read by the test's thread, hence atomic.
    std::atomic<QThread *> workThread{nullptr};
    Answer answer;
    // The work blocks on the semaphore, so it cannot finish before the test releases it. That
    // makes the later check for zero calls certain instead of a matter of timing.
    workers.answer(
        [&] {
            workThread = QThread::currentThread();
            release.acquire();
            return HttpReply::error(400, QStringLiteral("Slow"), QStringLiteral("done"));
        },
        recordInto(answer));
    // The owner's thread keeps running events while the work waits.
    bool ticked = false;
    // A timer of zero fires only when this thread handles events, so a tick shows that the blocked
    // work does not hold it up.
    QTimer::singleShot(0, [&] { ticked = true; });
    const bool ran = QTest::qWaitFor([&] { return ticked; }, 10000);
    EXPECT_EQ(answer.calls, 0);
    // Let the work end whatever happened, or the pool waits for it forever.
    release.release();
    ASSERT_TRUE(ran);
    // Waiting runs the event loop, through which the reply reaches this thread. The status and
    // thread are compared only after it has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.calls > 0; }, 10000));
    EXPECT_NE(workThread.load(), QThread::currentThread());
    EXPECT_EQ(answer.thread, QThread::currentThread());
    EXPECT_EQ(answer.status, 400);
}

TEST(OffThreadReplies, AReplyWhoseOwnerIsGoneIsDropped)
{
    serviceTestApplication();
    Answer answer;
    {
        OffThreadReplies workers(1);
        workers.answer([] { return HttpReply::json(200, "{}"); }, recordInto(answer));
    }
    // The workers died before this thread handled events again. Handling them now gives a leftover
    // reply its chance to run; without this the zero below would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.calls, 0);
}

TEST(ServiceHostRoutes, EveryConvertingRouteAnswersOffTheRequestThread)
{
    serviceTestApplication();
    QString type, token;
    AccessTokenSource::currentToken(type, token);
    struct Route
    {
        const char *path;
        const char *query;
        QByteArray body;
        int status;
    };
    // The bodies are chosen to be refused, so no conversion has to succeed: error answers must
    // also come from off the request thread.
    const Route routes[] = {
        {"/v1/latexViewState/render", "format=png", "not a view state", 400},
        {"/v1/visualViewState/render", "format=png", "not a view state", 400},
        {"/v1/visualViewState/render", "format=svg", QByteArray(), 400},
        {"/v1/tqdataConvert/render", "format=latex", "\x0a\x02", 400},
        {"/v1/tqdataConvert/render", "format=omathml", QByteArray(), 400},
        {"/v1/latexParse/render", "", QByteArray("\x03", 1), 400},
        {"/v1/mtefParse/render", "format=latex", "\x03\x01", 501},
    };
    ServiceHost host(ServiceHost::Fault::None);
    for (const Route &r : routes) {
        // The request is filled by hand because handle is called directly, without a socket. The
        // path, the raw target and the parsed query have to agree with each other.
        HttpRequest request;
        request.method = "POST";
        request.path = QString::fromLatin1(r.path);
        request.target = QByteArray(r.path) + '?' + r.query;
        request.query = QUrlQuery(QString::fromLatin1(r.query));
        request.headers.insert("authorization", (type + QLatin1Char(' ') + token).toUtf8());
        request.body = r.body;
        Answer answer;
        host.handle(request, recordInto(answer));
        // No events have been handled since handle returned, so a count above zero can only come
        // from an answer given inside the call.
        EXPECT_EQ(answer.calls, 0) << r.path << " answered on the request thread";
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.calls > 0; }, 30000)) << r.path;
        EXPECT_EQ(answer.status, r.status) << r.path << '?' << r.query;
        EXPECT_EQ(answer.thread, QThread::currentThread()) << r.path;
    }
}

} // namespace
