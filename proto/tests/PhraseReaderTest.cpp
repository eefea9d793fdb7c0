// Slot and line readers: what survives when a node cannot be used.
#include "NativeDataTestSupport.h"
#include "proto/PhraseReader.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
namespace NM = EquationModel;

// BadConstruct and BadText hold a Matrix under another kind's label, so their content does not
// match the kind they claim. NotAConstructKind is packed from a Null message, a kind that yields
// no construct.
enum class E { Text, Construct, BadConstruct, BadText, NotAConstructKind };

// Each entry uses up one number, constructs included, so a text's label is its index in the list:
// Text, Construct, Text gives the labels "0" and "2".
NativeData::ViewList children(std::initializer_list<E> entries) {
  NativeData::ViewList list;
  int n = 0;
  for (E e : entries) {
    const std::string label = std::to_string(n++);
    switch (e) {
    case E::Text: *list.Add() = textView(label); break;
    case E::Construct: *list.Add() = fractionView(); break;
    case E::BadConstruct: *list.Add() = mislabelled(NM::ViewType_Fraction, NM::Matrix()); break;
    case E::BadText: *list.Add() = mislabelled(NM::ViewType_Text, NM::Matrix()); break;
    case E::NotAConstructKind: *list.Add() = NativeData::packed(NM::Null()); break;
    }
  }
  return list;
}

// The labels of the texts read: "0-2" means texts from entries 0 and 2.
std::string shape(const NativeData::Phrase& p) {
  // Texts surround the constructs, so a phrase holds one text more than it has constructs, even
  // when it is empty. This is checked on each call because the returned string shows the texts
  // only.
  EXPECT_EQ(p.texts.size(), p.constructs.size() + 1);
  std::string s;
  // A text without fragments prints as "()", so an empty phrase gives "()" and not an empty
  // string.
  for (const auto& t : p.texts)
    s += (s.empty() ? "" : "-") + (t.fragmentlist_size() ? t.fragmentlist(0).content() : std::string("()"));
  return s;
}

TEST(PhraseReader, SlotsSkipUnusablePairsAndLinesStopAtThem) {
  struct Case {
    const char* what;
    std::initializer_list<E> entries;
    const char* slot;
    const char* line;
  };
  // In the case with the bad construct at entry 3, the slot reader drops entries 3 and 4 as a pair
  // and goes on to 5 and 6, giving "0-2-6", while the line reader keeps what came before entry 3.
  // A construct that was made but has no readable text after it empties the whole slot; the line
  // keeps "0".
  const Case cases[] = {
      {"well formed", {E::Text, E::Construct, E::Text, E::Construct, E::Text}, "0-2-4", "0-2-4"},
      {"no children", {}, "()", "()"},
      {"unusable construct at entry 3",
       {E::Text, E::Construct, E::Text, E::BadConstruct, E::Text, E::Construct, E::Text}, "0-2-6", "0-2"},
      {"kind that makes no construct", {E::Text, E::NotAConstructKind, E::Text, E::Construct, E::Text}, "0-4", "0"},
      {"trailing usable construct", {E::Text, E::Construct}, "()", "0"},
      {"trailing unusable construct", {E::Text, E::BadConstruct}, "0", "0"},
      {"text after a made construct fails", {E::Text, E::Construct, E::BadText}, "()", "0"},
      {"first entry is not a text", {E::Construct, E::Text}, "()", "()"},
      {"first text does not unpack", {E::BadText, E::Construct, E::Text}, "()", "()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto list = children(c.entries);
    EXPECT_EQ(shape(NativeData::readSlot(list)), c.slot);
    EXPECT_EQ(shape(NativeData::readLine(list)), c.line);
  }
}

TEST(PhraseReader, TextWithoutContentIsEmptyAndConstructsComeUnpacked) {
  NativeData::ViewList list;
  list.Add()->set_view_type(NM::ViewType_Text);  // no content at all
  *list.Add() = fractionView();
  *list.Add() = textView("x");
  const auto phrase = NativeData::readSlot(list);
  // An assertion that ends the test, since the lines below index the first construct.
  ASSERT_EQ(phrase.constructs.size(), 1u);
  EXPECT_EQ(phrase.texts[0].fragmentlist_size(), 0);
  EXPECT_EQ(phrase.constructs[0].kind, NM::ViewType_Fraction);
  // The descriptor shows that the message is a concrete Fraction and no longer a packed wrapper.
  EXPECT_EQ(phrase.constructs[0].message->GetDescriptor(), NM::Fraction::descriptor());
}

TEST(PhraseReader, ConstructsTheReadersRefuseAreSkipped) {
  NM::Accent unknownMark;
  unknownMark.set_accent_char(773);
  NM::Group closingFirst;
  closingFirst.set_left_glyph_name("parenright");
  NM::Matrix noRows;
  noRows.set_column_count(2);

  NativeData::ViewList list;
  *list.Add() = textView("0");
  // Each refused construct is followed by a text of its own, because the slot reader drops the two
  // together. If one were accepted, "skipped" would appear in the shape.
  for (const google::protobuf::Message* refused : std::initializer_list<const google::protobuf::Message*>{
           &unknownMark, &closingFirst, &noRows}) {
    *list.Add() = NativeData::packed(*refused);
    *list.Add() = textView("skipped");
  }
  *list.Add() = fractionView();
  *list.Add() = textView("1");
  EXPECT_EQ(shape(NativeData::readSlot(list)), "0-1");

  // A caller's own filter can refuse more.
  const auto none = NativeData::readSlot(list, [](NativeData::PhraseConstruct&) { return false; });
  EXPECT_EQ(shape(none), "0");
}

}  // namespace
