#pragma once
// One protocol-buffer message in a self-describing, length-prefixed frame:
//
//   u32 total length (whole frame) | u32 name length (NUL included)
//   | full type name + NUL | u32 payload length | payload
//
// All lengths big-endian. The reader creates the message by its type name
// from the generated descriptor pool, so it handles every message compiled
// into the program (native equation data, companion and office messages).

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace google::protobuf {
class Message;
}

namespace TypedFrame {
inline constexpr std::uint32_t kHeaderBytes = 12;
inline constexpr std::uint32_t kMaxNameLength = 512;
inline constexpr std::uint32_t kMaxPayloadLength = 64u * 1024u * 1024u;
// Nothing longer can be a frame the reader accepts.
inline constexpr std::uint32_t kMaxFrameLength = kHeaderBytes + kMaxNameLength + kMaxPayloadLength;

enum class Status {
  Decoded,       // a message came out; its frame was removed
  Incomplete,    // not a whole frame yet; nothing consumed
  Dropped,       // exactly one bad frame was removed; the next call goes on
  Unrecoverable  // the stream cannot be a frame sequence; the buffer was cleared
};
}  // namespace TypedFrame

// Frames `message` (it must have a descriptor). Required fields are not checked.
QByteArray encodeTypedFrame(const google::protobuf::Message& message);

// Takes at most one frame off the front of `buffer`. Returns the message, or
// null when the buffer holds no whole frame yet (nothing consumed) or when one
// bad frame was dropped. `status`, when given, says which.
std::unique_ptr<google::protobuf::Message> decodeTypedFrame(QByteArray& buffer,
                                                            TypedFrame::Status* status = nullptr);
