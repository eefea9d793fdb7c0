/*
 * Counts protobuf's log messages per source place and passes on the first few. Installing stores
 * the sink, clears the counts and registers the handler; from then on protobuf calls the handler,
 * which formats a line and decides its fate under the same lock.
 */
#include "proto/ProtobufLogLimit.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace protolog {
namespace {

struct LimitState
{
    // Guards both sink and counts, since any thread may log.
    std::mutex mutex;
    std::function<void(const std::string &)> sink;
    std::map<std::pair<std::string, int>, int> counts;  // (file, line) -> messages seen
};

LimitState &state()
{
    static LimitState s;
    return s;
}

const char *levelName(google::protobuf::LogLevel level)
{
    switch (level) {
    case google::protobuf::LOGLEVEL_INFO: return "INFO";
    case google::protobuf::LOGLEVEL_WARNING: return "WARNING";
    case google::protobuf::LOGLEVEL_ERROR: return "ERROR";
    case google::protobuf::LOGLEVEL_FATAL: return "FATAL";
    }
    return "ERROR";
}

void handle(google::protobuf::LogLevel level, const char *file, int line, const std::string &message)
{
    std::string text = std::string("[libprotobuf ") + levelName(level) + ' ' + (file ? file : "?") + ':'
        + std::to_string(line) + "] ";
    LimitState &s = state();
    std::lock_guard lock(s.mutex);
    if (level != google::protobuf::LOGLEVEL_FATAL) {
        // With a limit of 3, messages 1 to 3 pass, the 4th is replaced by the notice and later
        // ones return here.
        const int seen = ++s.counts[{file ? file : "", line}];
        if (seen > kMessagesPerSite + 1)
            return;
        if (seen == kMessagesPerSite + 1)
            text += "further messages from here are dropped";
        else
            text += message;
    } else {
        text += message;
    }
    if (s.sink) {
        // Runs with the lock held, so a sink must not make protobuf log: the mutex is not
        // recursive.
        s.sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
}

} // namespace

void installProtobufLogLimit(std::function<void(const std::string &line)> sink)
{
    LimitState &s = state();
    {
        std::lock_guard lock(s.mutex);
        s.sink = std::move(sink);
        s.counts.clear();
    }
    // Registered last, so the first message already finds the new sink.
    google::protobuf::SetLogHandler(&handle);
}

} // namespace protolog
