/*
 * Parses the command line into an OleContainerJob, runs one container session on the calling
 * thread and turns its outcome into an exit code. The wait sleeps in poll on the message queue's
 * wakeup descriptor and the input, and pumps messages after each wakeup, because the container's
 * work arrives through that queue. The container must be created, pumped and destroyed on this
 * thread, between starting and stopping COM.
 */
#include "OleContainerProgram.h"

#include "OleContainer.h"

#include "platform/com/Com.h"
#include "platform/com/Messages.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr const char *kUsage = "usage: tarvequillo-olecontainer [--log] new OUT\n"
                               "       tarvequillo-olecontainer [--log] edit IN [OUT]\n"
                               "Embeds an equation object in OUT (.docx, else a compound file) or edits the\n"
                               "object of IN, and writes the document when the edit is done. The end of\n"
                               "input ends an edit without writing; a server that goes away fails it.\n"
                               "--log prints every call.\n"
                               "Exit: 0 written, 1 failed, 2 usage, 3 ended without writing.\n";

void pumpMessages()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message is dropped, so only the container's finished state or a failed poll ends
        // the wait.
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Waits on the message queue and the input until the session is over.
void waitForTheObject(OleContainer &container, int inputFd)
{
    const int wake = messageQueueWakeupFd();
    bool inputOpen = inputFd >= 0;
    // Messages queued during start are handled before the first poll, since they may already
    // finish the session.
    pumpMessages();
    while (!container.finished()) {
        pollfd fds[2] = {{wake, POLLIN, 0}, {inputFd, POLLIN, 0}};
        const int n = ::poll(fds, inputOpen ? 2 : 1, -1);
        if (n < 0 && errno != EINTR)
            break;
        // Drain first, then pump: in the other order a wakeup arriving between the two would be
        // swallowed while its message stayed queued.
        if (fds[0].revents)
            messageQueueWakeupDrain();
        pumpMessages();
        // The pump may just have finished the session, so this is checked again before the input
        // is read. Bytes read are discarded; only the end of input or a real read error counts.
        if (inputOpen && fds[1].revents && !container.finished()) {
            char buffer[256];
            const ssize_t got = ::read(inputFd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                // An input at its end stays ready for good, so it leaves the poll set or the loop
                // would spin.
                inputOpen = false;
                container.endOfInput();
            }
        }
    }
    // Still unfinished here only when poll itself failed.
    if (!container.finished())
        container.endOfInput();
}

} // namespace

int runOleContainer(const std::vector<std::string> &args, int inputFd, std::ostream &out, std::ostream &err)
{
    bool log = false;
    std::vector<std::string> words;
    for (const std::string &a : args) {
        if (a == "--log") {
            log = true;
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            // Arguments are taken in order, so help wins over a later unknown option but not over
            // an earlier one. A lone "-" counts as a word.
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            err << "tarvequillo-olecontainer: unknown option " << a << "\n" << kUsage;
            return kContainerUsage;
        } else {
            words.push_back(a);
        }
    }
    OleContainerJob job;
    if (words.size() == 2 && words[0] == "new") {
        job.mode = OleContainerJob::Mode::New;
        job.output = words[1];
    } else if ((words.size() == 2 || words.size() == 3) && words[0] == "edit") {
        job.mode = OleContainerJob::Mode::Edit;
        job.input = words[1];
        job.output = words.size() == 3 ? words[2] : std::string();
    } else {
        err << kUsage;
        return kContainerUsage;
    }

    HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr)) {
        err << "tarvequillo-olecontainer: COM cannot start\n";
        return kContainerFailed;
    }
    OleInitialize(nullptr);
    int code = kContainerFailed;
    {
        // The inner block destroys the container before OLE and COM shut down below. The log sink
        // borrows out and flushes each line, so the log keeps up during a long wait.
        OleContainer container(log ? std::function<void(const std::string &)>([&out](const std::string &line) {
            out << line << std::endl;
        })
                                   : std::function<void(const std::string &)>());
        if (container.start(job))
            waitForTheObject(container, inputFd);
        if (!container.error().empty())
            err << "tarvequillo-olecontainer: " << container.error() << "\n";
        // Written wins even if an error is also set: the error is printed but the code is 0.
        // Without a write, an empty error gives 3 and any other gives 1.
        code = container.written()            ? kContainerWrote
               : container.error().empty()    ? kContainerNothingWritten
                                              : kContainerFailed;
    }
    OleUninitialize();
    CoUninitialize();
    return code;
}
