#pragma once
// A peer's stream of typed message frames, decoded as a connection does: the
// bytes arrive in pieces, and every frame the buffer holds is taken before
// the next piece comes.

#include "FuzzPieces.h"
#include "proto/TypedMessageFrame.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

// Calls `take(message)` for each message decoded from the stream.
template <typename Take>
void forEachTypedFrame(const uint8_t* data, size_t size, Take&& take) {
  QByteArray buffer;
  forEachPiece(data, size, [&](const uint8_t* bytes, size_t n) {
    buffer.append(reinterpret_cast<const char*>(bytes), qsizetype(n));
    for (;;) {
      TypedFrame::Status status{};
      const qsizetype before = buffer.size();
      const auto message = decodeTypedFrame(buffer, &status);
      if (message) take(*message);
      if (status == TypedFrame::Status::Incomplete || status == TypedFrame::Status::Unrecoverable) break;
      if (buffer.size() >= before) std::abort();  // a decoded or dropped frame must consume bytes
    }
    return true;
  });
}

}  // namespace fuzzsupport
