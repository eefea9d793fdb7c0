// The bytes of one connection to the service stand-in, arriving in pieces:
// each piece is added to what came before and read again, as the server does,
// until the reader answers with a request or a refusal.
#include "tools/servicehost/HttpRequestReader.h"
#include "FuzzPieces.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr quint16 kPort = 9080;  // the port the seeds' Host lines name
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray received;
  fuzzsupport::forEachPiece(data, size, [&](const uint8_t* bytes, size_t n) {
    received.append(reinterpret_cast<const char*>(bytes), qsizetype(n));
    const HttpRequestRead read = readHttpRequest(received, kPort);
    if (read.state == HttpRequestRead::Incomplete) {
      if (received.size() > kMaxHttpHeaderBytes + kMaxHttpBodyBytes + 4) std::abort();  // must refuse by now
      return true;
    }
    if (read.state == HttpRequestRead::Refused) {
      if (read.refusal.status < 400 || read.refusal.body.isEmpty()) std::abort();
      return false;
    }
    const HttpRequest& request = read.request;
    if (request.method.isEmpty() || request.headers.contains("origin") || request.headers.contains("transfer-encoding"))
      std::abort();
    if (request.body.size() != request.headers.value("content-length", "0").toLongLong()) std::abort();
    return false;
  });
  return 0;
}
