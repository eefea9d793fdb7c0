// The bytes of one connection to the service stand-in, arriving in pieces:
// each piece is added to what came before and read again, as the server does,
// until the reader answers with a request or a refusal.
#include "tools/servicehost/HttpRequestReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr quint16 kPort = 9080;  // the port the seeds' Host lines name
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // First byte: the piece length.
  if (size < 1) return 0;
  const size_t piece = size_t(data[0]) + 1;
  QByteArray received;
  for (size_t at = 1; at < size;) {
    const size_t n = std::min(piece, size - at);
    received.append(reinterpret_cast<const char*>(data + at), qsizetype(n));
    at += n;
    const HttpRequestRead read = readHttpRequest(received, kPort);
    if (read.state == HttpRequestRead::Incomplete) {
      if (received.size() > kMaxHttpHeaderBytes + kMaxHttpBodyBytes + 4) std::abort();  // must refuse by now
      continue;
    }
    if (read.state == HttpRequestRead::Refused) {
      if (read.refusal.status < 400 || read.refusal.body.isEmpty()) std::abort();
      return 0;
    }
    const HttpRequest& request = read.request;
    if (request.method.isEmpty() || request.headers.contains("origin") || request.headers.contains("transfer-encoding"))
      std::abort();
    if (request.body.size() != request.headers.value("content-length", "0").toLongLong()) std::abort();
    return 0;
  }
  return 0;
}
