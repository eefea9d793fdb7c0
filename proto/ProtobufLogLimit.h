#pragma once

#include <functional>
#include <string>

// protobuf writes a line to stderr for every malformed field it meets (an
// invalid UTF-8 string, say), so hostile native data or frames could fill the
// log. The limit lets each place in protobuf speak a few times, says once that
// it falls silent, and drops the rest; fatal messages always pass.
namespace protolog {

inline constexpr int kMessagesPerSite = 3;

// Installs the limit as protobuf's log handler. Lines go to the sink, or to
// stderr when it is empty; calling again replaces the sink and starts the
// counts afresh. Call at start-up, before other threads parse.
void installProtobufLogLimit(std::function<void(const std::string &line)> sink = {});

} // namespace protolog
