// Presence rules of the companion and office messages (proto2, required fields).
#include "proto/OfficeRecord.h"
#include "proto/Schemas.h"

#include <gtest/gtest.h>

namespace {

namespace wexel = TarvequilloWexel::Message;
using OvexIM::Node::Equation;
using OvexIM::Node::UpdateEquationMessage;

// A complete reply with only errorLog left empty, so a test can remove or damage one field and
// know that the result comes from that change.
wexel::TWLRenderEquationWithLatexMessageReponse renderReply() {
  wexel::TWLRenderEquationWithLatexMessageReponse r;
  r.set_version(1);
  r.set_sessionid("s");
  r.set_taskid("task01");
  r.set_status(wexel::TWLRenderEquationWithLatexMessageReponse::Success);
  r.set_format(wexel::TWLRenderEquationWithLatexMessageReponse::PDF);
  r.set_content("%PDF");
  r.set_baseline(2);
  r.set_messageid(1);
  return r;
}

// Parsing partially and then asking IsInitialized() covers both malformed bytes and absent
// required fields, without the error that a full parse logs for a missing field.
template <class M>
bool parses(const std::string& bytes) {
  M m;
  return m.ParsePartialFromString(bytes) && m.IsInitialized();
}

TEST(ServiceMessages, CompanionRepliesNeedEveryFieldButTheErrorLog) {
  auto reply = renderReply();
  EXPECT_TRUE(parses<decltype(reply)>(reply.SerializeAsString())) << "an empty errorLog is fine";
  reply.clear_messageid();
  // SerializePartialAsString() writes the message without demanding its required fields, which is
  // how the incomplete bytes are obtained.
  EXPECT_FALSE(parses<decltype(reply)>(reply.SerializePartialAsString()));

  // Status 4 is not in the enumeration: it goes to unknown fields, so the
  // required field counts as absent.
  auto badStatus = renderReply();
  std::string bytes = badStatus.SerializeAsString();
  // 0x20 is the tag of field 4 as a varint (4 * 8 + 0), and 0x02 is the value written for Success.
  // Replacing the second byte alone keeps every length in the message valid.
  const auto at = bytes.find(std::string("\x20\x02", 2));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = 4;
  wexel::TWLRenderEquationWithLatexMessageReponse parsed;
  // The parse itself succeeds, because an unknown enumeration value is not malformed data; only
  // the check for required fields notices it.
  EXPECT_TRUE(parsed.ParsePartialFromString(bytes));
  EXPECT_FALSE(parsed.has_status());
  EXPECT_FALSE(parsed.IsInitialized());

  wexel::TWLEquationInfo info;
  // In proto2 a field set to 0 still counts as present, so the zero for green is not what makes
  // the colour incomplete.
  info.mutable_color()->set_red(1);
  info.mutable_color()->set_green(0);
  EXPECT_FALSE(info.color().IsInitialized()) << "a colour without blue does not parse";
}

TEST(ServiceMessages, OfficeRecordAndUpdateMessagePresence) {
  Equation record;
  record.set_version(3);
  record.set_latex("x^2");
  Equation back;
  ASSERT_TRUE(back.ParseFromString(record.SerializeAsString()));
  EXPECT_EQ(back.latex(), "x^2");
  EXPECT_FALSE(back.has_foreground());
  EXPECT_EQ(back.numberfontstyle(), Equation::Normal) << "unset enumerations read as their first value";
  EXPECT_EQ(back.textrenderschema(), Equation::Font);
  // Changes record only; back keeps its formula and is used below as a complete record.
  record.clear_latex();
  EXPECT_FALSE(parses<Equation>(record.SerializePartialAsString()));

  UpdateEquationMessage update;
  update.set_version(2);
  update.set_sessionid("ole-1f");
  update.set_equationid("edit");
  update.set_content("png");
  // The meta field carries a whole serialised Equation record, nested as bytes.
  update.set_meta(back.SerializeAsString());
  update.set_messageid(3);
  EXPECT_TRUE(parses<UpdateEquationMessage>(update.SerializeAsString())) << "baseline and mtefData are optional";
  update.clear_meta();
  EXPECT_FALSE(parses<UpdateEquationMessage>(update.SerializePartialAsString()));
}

TEST(ServiceMessages, RecordVersionAndForeground) {
  using OfficeRecord::Editor;
  // Versions 4 and 6 open the visual editor and 5 the LaTeX engine. The others tried here, 0 and 7
  // among them, fall to the LaTeX editor.
  EXPECT_EQ(OfficeRecord::editorOfVersion(3), Editor::LaTeX);
  EXPECT_EQ(OfficeRecord::editorOfVersion(4), Editor::Visual);
  EXPECT_EQ(OfficeRecord::editorOfVersion(5), Editor::LaTeXEngine);
  EXPECT_EQ(OfficeRecord::editorOfVersion(6), Editor::Visual);
  EXPECT_EQ(OfficeRecord::editorOfVersion(7), Editor::LaTeX);
  EXPECT_EQ(OfficeRecord::editorOfVersion(0), Editor::LaTeX);

  // The packed number has alpha in its top byte, then red, green and blue, so opaque red is FF FF
  // 00 00 although Rgba lists alpha last.
  EXPECT_EQ(OfficeRecord::packForeground({255, 0, 0, 255}), 0xFFFF0000u);
  EXPECT_EQ(OfficeRecord::unpackForeground(0xFFFF0000u), (OfficeRecord::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(OfficeRecord::unpackForeground(OfficeRecord::kOpaqueBlack), (OfficeRecord::Rgba{0, 0, 0, 255}));
}

}  // namespace
