/*
 * Checks the framing that carries a protobuf message together with its type name through a byte
 * stream. A frame is a total length, a name length, the name, a payload length and the payload,
 * with each length in four bytes. The encoder builds one frame, while the decoder takes one frame
 * off the front of a buffer and reports how that went. The tests follow the buffer as closely as
 * the message: it must stay untouched while a frame is incomplete, lose exactly one frame when
 * that frame is decoded or dropped, and be emptied when the total length is absurd.
 */
#include "proto/Schemas.h"
#include "proto/TypedMessageFrame.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using google::protobuf::util::MessageDifferencer;
using TypedFrame::Status;
namespace wexel = TarvequilloWexel::Message;

// Writes the number with its highest byte first, so 79 becomes 00 00 00 4F. It is spelled out here
// so that the expected bytes do not depend on the encoder under test.
QByteArray u32(std::uint32_t v) {
  QByteArray b(4, '\0');
  b[0] = char(v >> 24);
  b[1] = char(v >> 16);
  b[2] = char(v >> 8);
  b[3] = char(v);
  return b;
}

// A frame assembled by hand so each length can be made wrong on purpose.
struct RawFrame {
  QByteArray nameField;  // NUL included
  QByteArray payload;
  // A length left unset is computed from the real data, so a case names only the one it wants to
  // falsify.
  std::optional<std::uint32_t> total, nameLength, payloadLength;

  QByteArray bytes() const {
    // The 12 stands for the three length fields of four bytes each; the total counts itself as
    // well.
    const std::uint32_t t = total.value_or(std::uint32_t(12 + nameField.size() + payload.size()));
    return u32(t) + u32(nameLength.value_or(std::uint32_t(nameField.size()))) + nameField +
           u32(payloadLength.value_or(std::uint32_t(payload.size()))) + payload;
  }
};

// The name is followed by a NUL, and the name length includes it.
QByteArray nameField(const std::string& name) { return QByteArray(name.data(), qsizetype(name.size())) + '\0'; }

wexel::TWLRequestSessionIDMessage sessionRequest() {
  wexel::TWLRequestSessionIDMessage m;
  m.set_version(1);
  m.set_clientname("Tarvequillo");
  return m;
}

OvexIM::Node::UpdateEquationMessage updateMessage(std::string content = "picture") {
  OvexIM::Node::UpdateEquationMessage m;
  m.set_version(2);
  m.set_sessionid("ole-1f");
  m.set_equationid("edit");
  m.set_content(std::move(content));
  OvexIM::Node::Equation record;
  record.set_version(4);
  // Setting the formula to an empty string still marks the required field as present.
  record.set_latex("");
  m.set_meta(record.SerializeAsString());
  m.set_messageid(7);
  return m;
}

TEST(TypedMessageFrame, SessionRequestIsTheDocumentedSeventyNineBytes) {
  const QByteArray frame = encodeTypedFrame(sessionRequest());
  // The name has 51 characters and a NUL, hence 52. The payload is 08 01 for the version, 12 0B
  // for a string of 11 bytes, and the string itself, hence 15. With the 12 bytes of lengths this
  // makes 79.
  const QByteArray expected = u32(79) + u32(52) + QByteArray("TarvequilloWexel.Message.TWLRequestSessionIDMessage") +
                              '\0' + u32(15) + QByteArray("\x08\x01\x12\x0B", 4) + QByteArray("Tarvequillo");
  EXPECT_EQ(frame.size(), 79);
  EXPECT_EQ(frame, expected);
}

TEST(TypedMessageFrame, FramesRoundTripInOrderAndEmptyTheBuffer) {
  wexel::TWLRenderEquationWithLatexMessageReponse reply;
  reply.set_version(1);
  reply.set_sessionid("s");
  reply.set_taskid("task01");
  reply.set_status(wexel::TWLRenderEquationWithLatexMessageReponse::SyntaxError);
  reply.set_format(wexel::TWLRenderEquationWithLatexMessageReponse::PDF);
  // The explicit length keeps the embedded NUL; without it the string would end after "%PDF".
  reply.set_content(std::string("%PDF\0\x01", 6));
  reply.set_baseline(3.5);
  reply.add_errorlog("! Undefined control sequence.");
  reply.set_messageid(9);
  const auto update = updateMessage();

  QByteArray buffer = encodeTypedFrame(reply) + encodeTypedFrame(update);
  Status status{};
  auto first = decodeTypedFrame(buffer, &status);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(status, Status::Decoded);
  // The cast succeeds only if the decoder created the concrete type named in the frame.
  auto* decodedReply = dynamic_cast<wexel::TWLRenderEquationWithLatexMessageReponse*>(first.get());
  ASSERT_NE(decodedReply, nullptr);
  EXPECT_TRUE(MessageDifferencer::Equals(*decodedReply, reply));

  auto second = decodeTypedFrame(buffer);
  auto* decodedUpdate = dynamic_cast<OvexIM::Node::UpdateEquationMessage*>(second.get());
  ASSERT_NE(decodedUpdate, nullptr);
  EXPECT_TRUE(MessageDifferencer::Equals(*decodedUpdate, update));
  EXPECT_TRUE(buffer.isEmpty());
  // An empty buffer counts as a frame that has not arrived yet, not as an error.
  EXPECT_EQ(decodeTypedFrame(buffer, &status), nullptr);
  EXPECT_EQ(status, Status::Incomplete);
}

TEST(TypedMessageFrame, PartialFrameConsumesNothingUntilItsLastByte) {
  const QByteArray frame = encodeTypedFrame(updateMessage());
  QByteArray buffer;
  // Adds every byte but the last and tries to decode after each one, so a cut inside any length,
  // the name or the payload is covered.
  for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
    buffer.append(frame[i]);
    Status status{};
    ASSERT_EQ(decodeTypedFrame(buffer, &status), nullptr);
    ASSERT_EQ(status, Status::Incomplete);
    ASSERT_EQ(buffer.size(), i + 1) << "nothing consumed";
  }
  buffer.append(frame.back());
  EXPECT_NE(decodeTypedFrame(buffer), nullptr);
  EXPECT_TRUE(buffer.isEmpty());
}

TEST(TypedMessageFrame, BadFrameIsDroppedExactlyAndTheNextOneDecodes) {
  const std::string updateName = "OvexIM.Node.UpdateEquationMessage";
  const QByteArray goodPayload = QByteArray::fromStdString(updateMessage().SerializeAsString());
  OvexIM::Node::UpdateEquationMessage withoutMeta = updateMessage();
  withoutMeta.clear_meta();

  RawFrame padded{nameField(updateName), goodPayload};
  // Fills the field to exactly 512 bytes, the longest accepted; a case below uses 513.
  padded.nameField.append(QByteArray(512 - padded.nameField.size(), '\0'));  // NULs after the name are ignored

  struct Case {
    const char* what;
    RawFrame frame;
    bool decodes;
    // Needed for frames whose total is smaller than the header, where the other parts of a
    // RawFrame would only add bytes.
    QByteArray raw = {};  // used instead of `frame` when set
  };
  // In the cases built from a RawFrame the total length is true even when an inner length is not,
  // so the decoder still knows where the frame ends. In the raw cases a total of 8 drops those
  // eight bytes, and a total of 0 drops the four bytes of the length field itself. The value
  // 67108865 is 64 MiB plus one.
  const std::vector<Case> cases = {
      {"name length 512 is accepted", padded, true},
      {"name length 0", {QByteArray(), goodPayload}, false},
      {"name length 513", {nameField(updateName) + QByteArray(513 - int(updateName.size()) - 1, '\0'), goodPayload}, false},
      {"name runs past the frame", {nameField(updateName), goodPayload, std::nullopt, 400u}, false},
      {"unknown type name", {nameField("OvexIM.Node.NoSuchMessage"), goodPayload}, false},
      {"malformed payload", {nameField(updateName), QByteArray("\xFF\xFF\xFF", 3)}, false},
      {"missing required field", {nameField(updateName), QByteArray::fromStdString(withoutMeta.SerializePartialAsString())}, false},
      {"empty payload of a companion message", {nameField("TarvequilloWexel.Message.TWLHeartBeatMessage"), {}}, false},
      {"payload length beyond the frame", {nameField(updateName), goodPayload, std::nullopt, std::nullopt, 5000u}, false},
      {"payload length over 64 MiB", {nameField(updateName), goodPayload, std::nullopt, std::nullopt, 67108865u}, false},
      {"total length below the header", {}, false, u32(8) + QByteArray("abcd")},
      {"total length zero", {}, false, u32(0)},
  };
  const QByteArray next = encodeTypedFrame(sessionRequest());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good frame follows each tested one, so taking a byte too many or too few shows up in the
    // comparison with next.
    QByteArray buffer = (c.raw.isEmpty() ? c.frame.bytes() : c.raw) + next;
    Status status{};
    auto message = decodeTypedFrame(buffer, &status);
    EXPECT_EQ(message != nullptr, c.decodes);
    EXPECT_EQ(status, c.decodes ? Status::Decoded : Status::Dropped);
    EXPECT_EQ(buffer, next) << "exactly one frame consumed";
    // Shows that the stream can still be read after a drop, not merely that the remaining bytes
    // look right.
    auto following = decodeTypedFrame(buffer);
    EXPECT_NE(dynamic_cast<wexel::TWLRequestSessionIDMessage*>(following.get()), nullptr);
  }
}

TEST(TypedMessageFrame, PayloadOfExactlySixtyFourMebibytesPasses) {
  // A picture field that brings the payload to exactly the limit.
  auto big = updateMessage();
  // Measured with a seven-byte content, whose length prefix takes one byte. Near 64 MiB the prefix
  // takes four, so the first filling overshoots the limit by three bytes. Trimming those three
  // leaves the prefix at four bytes, and the size then fits exactly.
  const size_t overhead = big.ByteSizeLong() - big.content().size();
  std::string content(TypedFrame::kMaxPayloadLength - overhead, 'x');
  big.set_content(content);
  // The length prefix of the content grows with it; trim by the difference.
  content.resize(content.size() - (big.ByteSizeLong() - TypedFrame::kMaxPayloadLength));
  big.set_content(content);
  ASSERT_EQ(big.ByteSizeLong(), TypedFrame::kMaxPayloadLength);
  QByteArray buffer = encodeTypedFrame(big);
  auto decoded = decodeTypedFrame(buffer);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(static_cast<OvexIM::Node::UpdateEquationMessage&>(*decoded).content().size(), content.size());
}

TEST(TypedMessageFrame, AbsurdTotalLengthClearsTheBufferInsteadOfWaitingForever) {
  // Announces almost 4 GiB. Waiting for that many bytes would block all later frames.
  QByteArray buffer = u32(0xFFFFFFF0u) + QByteArray(100, 'a');
  Status status{};
  EXPECT_EQ(decodeTypedFrame(buffer, &status), nullptr);
  // Differs from Dropped, where the end of the bad frame is known: here no boundary can be relied
  // on, so the whole buffer goes.
  EXPECT_EQ(status, Status::Unrecoverable);
  EXPECT_TRUE(buffer.isEmpty());
  // Decoding keeps no memory of the failure; a new frame in the emptied buffer is read normally.
  buffer = encodeTypedFrame(sessionRequest());
  EXPECT_NE(decodeTypedFrame(buffer), nullptr);
}

}  // namespace
