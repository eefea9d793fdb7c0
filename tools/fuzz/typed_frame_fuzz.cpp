// A stream of typed message frames from a peer (companion programs, office
// plug-ins): decoded frame by frame as the connection would, each message
// re-encoded so that what came in can also go out.
#include "proto/TypedMessageFrame.h"
#include "FuzzPieces.h"

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // protobuf logs every malformed string it meets; the run's output is for faults.
  static const auto quiet = google::protobuf::SetLogHandler(nullptr);
  (void)quiet;
  QByteArray buffer;
  fuzzsupport::forEachPiece(data, size, [&](const uint8_t* bytes, size_t n) {
    buffer.append(reinterpret_cast<const char*>(bytes), qsizetype(n));
    for (;;) {
      TypedFrame::Status status{};
      const qsizetype before = buffer.size();
      auto message = decodeTypedFrame(buffer, &status);
      if (message) {
        const QByteArray again = encodeTypedFrame(*message);
        QByteArray copy = again;
        if (!decodeTypedFrame(copy)) std::abort();  // what we write we must read
      }
      if (status == TypedFrame::Status::Incomplete || status == TypedFrame::Status::Unrecoverable) break;
      if (buffer.size() >= before) std::abort();  // a decoded or dropped frame must consume bytes
    }
    return true;
  });
  return 0;
}
