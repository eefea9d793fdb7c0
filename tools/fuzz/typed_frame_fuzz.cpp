// A stream of typed message frames from a peer (companion programs, office
// plug-ins): decoded frame by frame as the connection would, each message
// re-encoded so that what came in can also go out.
#include "TypedFrameStream.h"

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // protobuf logs every malformed string it meets; the run's output is for faults.
  static const auto quiet = google::protobuf::SetLogHandler(nullptr);
  (void)quiet;
  fuzzsupport::forEachTypedFrame(data, size, [](const google::protobuf::Message& message) {
    QByteArray again = encodeTypedFrame(message);
    if (!decodeTypedFrame(again)) std::abort();  // what we write we must read
  });
  return 0;
}
