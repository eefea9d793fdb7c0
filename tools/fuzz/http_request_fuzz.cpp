// Requests from any local program to the plug-in server: the bytes arrive
// in pieces of a fuzzer-chosen size and feed the request reader; a complete
// request is checked like the server does and routed over a web root with a
// file beside it that must never be served. Edits decode their equation
// record, and every other session is completed at once.
#include "office/http/EquationInfoRecord.h"
#include "office/http/HttpRequestReader.h"
#include "office/http/TarvequilloHTTPServer.h"
#include "FuzzPieces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <google/protobuf/stubs/logging.h>

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kSentinel = "sentinel-outside-the-web-root";

struct Fixture
{
    Fixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("root/sub"));
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        };
        write(dir.filePath(QStringLiteral("root/index.html")), "<p>index</p>");
        write(dir.filePath(QStringLiteral("root/sub/a.js")), "js");
        write(dir.filePath(QStringLiteral("secret.txt")), kSentinel);
        QFile::link(dir.filePath(QStringLiteral("secret.txt")), dir.filePath(QStringLiteral("root/link.txt")));
        server.setWebRoot(dir.filePath(QStringLiteral("root")));
        server.setEditHandler([this](const QString &id, const QString &info, bool) {
            (void)equationRecordFromInfo(info);
            if (++edits % 2 == 0)
                server.completeSession(false, "png", "record", 3, 0, 0, id);
        });
    }
    QTemporaryDir dir;
    TarvequilloHTTPServer server{9077};
    int edits = 0;
};

// The head's Content-Length must count the body exactly.
void checkReply(const QByteArray &reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    if (end < 0)
        std::abort();
    const qsizetype at = reply.indexOf("\r\nContent-Length: ");
    if (at < 0 || at > end)
        std::abort();
    const qsizetype valueEnd = reply.indexOf("\r\n", at + 18);
    bool ok = false;
    const qint64 length = reply.mid(at + 18, valueEnd - at - 18).toLongLong(&ok);
    if (!ok || length != reply.size() - end - 4)
        std::abort();
    if (reply.contains(kSentinel))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "http_request_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const auto quiet = google::protobuf::SetLogHandler(nullptr);
    (void)quiet;
    static Fixture fixture;
    const HttpRequestLimits limits{2048, 4096};
    HttpRequestReader reader(limits);
    int replies = 0;
    fuzzsupport::forEachPiece(data, size, [&](const uint8_t *bytes, size_t n) {
        const auto before = reader.outcome();
        const auto outcome = reader.feed(QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(n)));
        if (before != HttpRequestReader::Outcome::NeedMore) {
            if (outcome != before)
                std::abort();  // a decided request stays decided
            return true;
        }
        if (outcome == HttpRequestReader::Outcome::Rejected) {
            const int status = reader.rejectStatus();
            if (status != 400 && status != 413 && status != 431)
                std::abort();
            ++replies;
        } else if (outcome == HttpRequestReader::Outcome::Complete) {
            const HttpRequest &request = reader.request();
            if (request.body.size() > limits.maxBodyBytes || request.method.isEmpty())
                std::abort();
            ++replies;
            if (fixture.server.requestFromOurPages(request)) {
                const HttpResponse response =
                    fixture.server.route(request.method, request.path, request.query, request.body);
                checkReply(response.toBytes());
            }
        }
        return true;
    });
    if (replies > 1)
        std::abort();
    // Sessions must not pile up across inputs.
    if (fixture.server.sessionCount() > 200)
        fixture.server.stop();
    return 0;
}
