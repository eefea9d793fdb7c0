/*
 * Writes a message as a length-prefixed frame and takes such frames off the front of a growing
 * receive buffer. The decoder first settles the total length, then cuts the frame out, and only
 * then examines its name and payload, so bad content costs one frame and not the stream. The type
 * name is looked up in the generated pool to create an empty message, into which the payload is
 * parsed. Callers append received bytes and call again until the status is Incomplete or
 * Unrecoverable.
 */
#include "proto/TypedMessageFrame.h"

#include "proto/SchemaRegistry.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <string>

namespace {

void putU32(char* out, std::uint32_t v) {
  out[0] = static_cast<char>((v >> 24) & 0xFF);
  out[1] = static_cast<char>((v >> 16) & 0xFF);
  out[2] = static_cast<char>((v >> 8) & 0xFF);
  out[3] = static_cast<char>(v & 0xFF);
}

std::uint32_t getU32(const char* in) {
  // Read as unsigned, since a byte of 0x80 or more in a signed char would extend its sign over the
  // higher bytes.
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         std::uint32_t(p[3]);
}

std::unique_ptr<google::protobuf::Message> result(TypedFrame::Status* out, TypedFrame::Status s) {
  if (out)
    *out = s;
  return nullptr;
}

}  // namespace

QByteArray encodeTypedFrame(const google::protobuf::Message& message) {
  const std::string& name = message.GetDescriptor()->full_name();
  std::string payload;
  if (!message.SerializePartialToString(&payload))
    payload.clear();
  const auto nameLength = static_cast<std::uint32_t>(name.size() + 1);
  const auto payloadLength = static_cast<std::uint32_t>(payload.size());
  // A name of 3 characters with 5 payload bytes gives nameLength 4 and total 21; the payload
  // length stands at offset 12 and the payload at 16.
  const std::uint32_t total = TypedFrame::kHeaderBytes + nameLength + payloadLength;

  // The writes below cover every byte, so nothing uninitialized is sent.
  QByteArray frame(static_cast<qsizetype>(total), Qt::Uninitialized);
  char* out = frame.data();
  putU32(out, total);
  putU32(out + 4, nameLength);
  std::copy(name.begin(), name.end(), out + 8);
  out[8 + name.size()] = '\0';
  putU32(out + 8 + nameLength, payloadLength);
  std::copy(payload.begin(), payload.end(), out + 12 + nameLength);
  return frame;
}

std::unique_ptr<google::protobuf::Message> decodeTypedFrame(QByteArray& buffer, TypedFrame::Status* status) {
  using TypedFrame::Status;
  if (buffer.size() < 4)
    return result(status, Status::Incomplete);

  const std::uint32_t total = getU32(buffer.constData());
  if (total > TypedFrame::kMaxFrameLength) {
    // Waiting for such a frame would hold the connection (and memory) hostage,
    // and there is no way to find the next frame boundary.
    buffer.clear();
    return result(status, Status::Unrecoverable);
  }
  // A length below the header cannot hold a frame; still count it (at least
  // its own four bytes) as one bad frame so the reader always makes progress.
  const qsizetype frameLength = std::max<std::uint32_t>(total, 4);
  if (buffer.size() < frameLength)
    return result(status, Status::Incomplete);

  // A copy of its own, because the pointers taken from it below must outlive the removal from the
  // buffer.
  const QByteArray frame = buffer.left(frameLength);
  buffer.remove(0, frameLength);
  if (total < TypedFrame::kHeaderBytes)
    return result(status, Status::Dropped);

  const char* data = frame.constData();
  const std::uint32_t nameLength = getU32(data + 4);
  // Ensures that the payload length field lies inside the frame before it is read. The sum is made
  // in 64 bits so that it cannot wrap.
  if (nameLength == 0 || nameLength > TypedFrame::kMaxNameLength ||
      std::uint64_t(8) + nameLength + 4 > total)
    return result(status, Status::Dropped);

  const char* nameField = data + 8;
  // The name ends at the first NUL, or at the end of the field if there is none.
  const char* nul = std::find(nameField, nameField + nameLength, '\0');
  const std::string typeName(nameField, nul);

  const std::uint32_t payloadLength = getU32(data + 8 + nameLength);
  // The sum may be less than total; bytes after the payload are ignored.
  if (payloadLength > TypedFrame::kMaxPayloadLength ||
      std::uint64_t(TypedFrame::kHeaderBytes) + nameLength + payloadLength > total)
    return result(status, Status::Dropped);

  SchemaRegistry::ensureLinked();
  const google::protobuf::Descriptor* descriptor =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
  if (!descriptor)
    return result(status, Status::Dropped);
  const google::protobuf::Message* prototype =
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
  if (!prototype)
    return result(status, Status::Dropped);

  // The factory keeps the prototype; the caller owns the new message.
  std::unique_ptr<google::protobuf::Message> message(prototype->New());
  // Partial parse plus our own required-field check: ParseFromArray would log.
  if (!message->ParsePartialFromArray(data + 12 + nameLength, static_cast<int>(payloadLength)) ||
      !message->IsInitialized())
    return result(status, Status::Dropped);
  if (status)
    *status = Status::Decoded;
  return message;
}
