// Wire format of the native data: envelope bytes, type URLs, presence.
#include "NativeDataTestSupport.h"

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using namespace testsupport;
namespace NM = EquationModel;

// The count is 0x12 0x28 for the content field of 40 bytes, 0x0A 0x26 for its URL of 38, then the
// URL: 2 + 2 + 38 = 42. The kind is missing because Text is 0, and so is the Any value, because an
// empty Text has no bytes.
TEST(NativeDataWire, ViewHoldingAnEmptyTextIsTheDocumentedFortyTwoBytes) {
  const std::string url = "type.googleapis.com/EquationModel.Text";
  const std::string expected = bytes({0x12, 0x28, 0x0A, 0x26}) + url;
  const std::string wire = NativeData::textView().SerializeAsString();
  EXPECT_EQ(wire.size(), 42u);
  EXPECT_EQ(wire, expected);

  NM::View parsed;
  ASSERT_TRUE(parsed.ParseFromString(wire));
  NM::Text text;
  ASSERT_TRUE(NativeData::unpack(parsed, &text));
  EXPECT_EQ(text.fragmentlist_size(), 0);
}

TEST(NativeDataWire, EveryKindPacksItsMessageUnderItsTypeUrl) {
  std::set<const google::protobuf::Descriptor*> seen;
  for (int kind = 0; kind < NativeData::kKindCount; ++kind) {
    const auto* descriptor = NativeData::messageOfKind(kind);
    ASSERT_NE(descriptor, nullptr) << kind;
    seen.insert(descriptor);
    std::unique_ptr<google::protobuf::Message> node(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    NM::View view;
    ASSERT_TRUE(NativeData::pack(*node, &view));
    EXPECT_EQ(view.view_type(), kind);
    EXPECT_EQ(view.content().type_url(), "type.googleapis.com/" + descriptor->full_name());
    EXPECT_TRUE(view.content().value().empty()) << "a default message serialises to nothing";
    EXPECT_NE(NativeData::unpack(view), nullptr);
  }
  // The set drops repeats, so 64 distinct entries show that no two kinds share a message.
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(NativeData::messageOfKind(64), nullptr);
  EXPECT_EQ(NativeData::messageOfKind(-1), nullptr);
  NM::View untouched;
  EXPECT_FALSE(NativeData::pack(NM::TextAttribute(), &untouched)) << "attributes never travel in a View";
  EXPECT_FALSE(NativeData::kindOfMessage(NM::View::descriptor()).has_value());
  EXPECT_EQ(NativeData::packed(NM::LineList()).content().type_url(), "type.googleapis.com/EquationModel.LineList");
}

TEST(NativeDataWire, ContentMustHoldTheMessageItsKindNames) {
  NM::Matrix matrix;
  matrix.set_row_count(1);
  // The envelope says Fraction, the content Matrix. Both forms of unpack must notice the conflict
  // before handing out a message.
  const NM::View wrong = mislabelled(NM::ViewType_Fraction, matrix);
  NM::Fraction fraction;
  EXPECT_FALSE(NativeData::unpack(wrong, &fraction));
  EXPECT_EQ(NativeData::unpack(wrong), nullptr);

  NM::View outOfRange = fractionView();
  outOfRange.set_view_type(static_cast<NM::ViewType>(64));
  EXPECT_EQ(NativeData::unpack(outOfRange), nullptr);
  // Open enumeration: the number is kept and written back.
  NM::View reparsed;
  ASSERT_TRUE(reparsed.ParseFromString(outOfRange.SerializeAsString()));
  EXPECT_EQ(int(reparsed.view_type()), 64);

  NM::View anyHost = fractionView();
  anyHost.mutable_content()->set_type_url("example.org/EquationModel.Fraction");
  EXPECT_NE(NativeData::unpack(anyHost), nullptr) << "only the part after the last slash counts";
  // The wanted name must match the whole text after the slash; a mere ending-with test would let
  // this one through.
  anyHost.mutable_content()->set_type_url("type.googleapis.com/XEquationModel.Fraction");
  EXPECT_EQ(NativeData::unpack(anyHost), nullptr);
}

TEST(NativeDataWire, InvalidUtf8FailsOnlyTheNodeThatHoldsIt) {
  NM::View view;
  // The node's bytes are patched by hand, as hostile data would bring them.
  NM::Text good;
  good.add_fragmentlist()->set_content("ab");
  std::string value = good.SerializeAsString();
  // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one. Two bytes replace two, so the
  // length prefixes in the serialised text stay correct.
  value.replace(value.find("ab"), 2, std::string("\xC3\x28", 2));
  view.set_view_type(NM::ViewType_Text);
  view.mutable_content()->set_type_url("type.googleapis.com/EquationModel.Text");
  view.mutable_content()->set_value(value);

  NM::View parsed;
  ASSERT_TRUE(parsed.ParseFromString(view.SerializeAsString())) << "packed bytes are parsed only when unpacked";
  NM::Text text;
  EXPECT_FALSE(NativeData::unpack(parsed, &text));
}

TEST(NativeDataWire, OptionalFieldsAreWrittenEvenWhenZero) {
  NM::Fraction fraction;
  fraction.set_piecefraction(false);
  fraction.set_nudgex(0);
  fraction.set_nudgey(0);
  // Tags 0x18, 0x20 and 0x28 are fields 3, 4 and 5 as varints, each followed by its 0. These
  // fields track presence, so a reader can tell a set 0 from an absent one.
  EXPECT_EQ(fraction.SerializeAsString(), bytes({0x18, 0x00, 0x20, 0x00, 0x28, 0x00}));

  NM::Box box;
  box.set_nudgex(0);
  box.set_nudgey(0);
  box.set_hasleftside(false);
  EXPECT_EQ(box.SerializeAsString(), "") << "plain fields: a zero is not written";

  NM::LineList document;
  document.set_ispile(false);
  document.set_horizontalalignment(NM::HorizontalAlignmentNone);
  NM::LineList back;
  ASSERT_TRUE(back.ParseFromString(document.SerializeAsString()));
  EXPECT_TRUE(back.has_ispile());
  EXPECT_TRUE(back.has_horizontalalignment());
  EXPECT_FALSE(back.has_verticalalignment());
  EXPECT_FALSE(back.has_globalsetting());
  EXPECT_EQ(back.globalsetting().typesize_size(), 0) << "unset message fields read as the default instance";
}

TEST(NativeDataWire, OffsetsAreSignExtendedAndReadBackAsSixteenBits) {
  NM::Fraction fraction;
  fraction.set_nudgex(-1);
  // A negative int32 is widened to 64 bits before it is written. At 7 bits a byte that takes ten
  // bytes: nine 0xFF carry 63 bits and the final 0x01 the last one.
  EXPECT_EQ(fraction.SerializeAsString(),
            bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
  // Reading keeps the low 16 bits as a signed number: 70000 - 65536 = 4464, and 32768 wraps to
  // -32768.
  EXPECT_EQ(NativeData::nudgeFromWire(70000), 4464);
  EXPECT_EQ(NativeData::nudgeFromWire(-1), -1);
  EXPECT_EQ(NativeData::nudgeFromWire(32768), -32768);
}

TEST(NativeDataWire, RepeatedNumbersArePackedAndUnknownFieldsSurvive) {
  NM::ColorInfo color;
  color.add_channel(1000);
  color.add_channel(500);
  color.add_channel(0);
  // 0x22 is field 4 with a length, here 5 bytes. 1000 is 7 * 128 + 104, written low part first as
  // 0xE8 0x07; 500 is 3 * 128 + 116, giving 0xF4 0x03. The 0 takes a byte too, since list entries
  // are kept even when zero.
  EXPECT_EQ(color.SerializeAsString(), bytes({0x22, 0x05, 0xE8, 0x07, 0xF4, 0x03, 0x00}));

  NM::Matrix matrix;
  matrix.add_rowpartitiontype(NM::Solid);
  matrix.add_rowpartitiontype(NM::Dashed);
  EXPECT_EQ(matrix.SerializeAsString(), bytes({0x5A, 0x02, 0x01, 0x02}));

  // Field 99 (varint 5) is not in the schema; it rides along with the message.
  const std::string withUnknown = bytes({0x18, 0x01}) + bytes({0x98, 0x06, 0x05});
  NM::Fraction fraction;
  ASSERT_TRUE(fraction.ParseFromString(withUnknown));
  EXPECT_TRUE(fraction.piecefraction());
  // The bytes match exactly because the unknown field is written after the known ones, the order
  // the input has as well.
  EXPECT_EQ(fraction.SerializeAsString(), withUnknown);
}

}  // namespace
