// An equation server for the container's tests across processes: it serves
// the equation classes like tarvequillo -Embedding, keeps each edit open
// until it gets SIGUSR1, then answers it with a frame and a picture. It
// notes its pid, each edit and each change of the live-object count in the
// file that TQ_PROBE_STATUS names.
#include "office/ComCommandLine.h"
#include "office/OleBridge.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "platform/gdi/tests/EmfBuilder.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_answer = 0;

void note(const std::string &line)
{
    if (const char *file = std::getenv("TQ_PROBE_STATUS"))
        std::ofstream(file, std::ios::app) << line << std::endl;
}

class ProbeServer final : public TarvequilloOleServer
{
public:
    TarvequilloEquationObject *open = nullptr;

    bool requestOleEdit(TarvequilloEquationObject *object, const QByteArray &data) override
    {
        open = object;
        note("edit " + data.toStdString());
        return true;
    }
    bool requestOleActivate(TarvequilloEquationObject *) override { return true; }

    void answer()
    {
        if (!open)
            return;
        EmfBuilder b(2540, 1270);
        b.rec(37, {int32_t(0x80000004)});
        b.rec(43, {0, 0, 96, 48});
        const auto bytes = b.finish();
        deliverResultToComObject(std::exchange(open, nullptr), true, "probe edit",
                                 QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())), {}, 10);
        note("answered");
    }
};

} // namespace

int main(int argc, char **argv)
{
    bool embedded = false;
    const int registration = parseComCommandLine(argc, argv, &embedded);
    if (registration >= 0)
        return registration;
    if (embedded && !initComServer())
        return 1;
    QCoreApplication application(argc, argv);
    ProbeServer server;
    server.setApplication(&application);
    server.setEmbeddingMode(embedded);
    if (!server.start())
        return 1;
    std::signal(SIGUSR1, [](int) { g_answer = 1; });
    note("pid " + std::to_string(::getpid()));

    int live = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g_answer) {
            g_answer = 0;
            server.answer();
        }
        if (liveEquationObjectCount() != live)
            note("live " + std::to_string(live = liveEquationObjectCount()));
    });
    watch.start(10);
    const int result = QCoreApplication::exec();
    server.stop();
    return result;
}
