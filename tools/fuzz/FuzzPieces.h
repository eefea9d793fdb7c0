#pragma once
// Stream readers are fuzzed as the network hands them bytes: in pieces. The
// first byte of the input sets the piece length; the rest is the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Calls `take(bytes, length)` for each piece in turn until it returns false.
template <typename Take>
void forEachPiece(const uint8_t* data, size_t size, Take&& take) {
  if (size < 1) return;
  const size_t piece = size_t(data[0]) + 1;
  for (size_t at = 1; at < size; at += piece)
    if (!take(data + at, std::min(piece, size - at))) return;
}

}  // namespace fuzzsupport
