// Native data into views: phrases of slots, lines of an inserted document,
// and how each reader recovers from nodes it cannot use.
#include <gtest/gtest.h>

#include "editor/construct/Fraction.h"
#include "editor/edit/RowsFromModel.h"
#include "editor/edit/tests/vload_test_box.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"
#include "proto/NativeDataPacking.h"

namespace {

using Children = std::vector<EquationModel::View>;

// An empty string gives a Text without fragments, not one with an empty fragment.
EquationModel::View text(const std::string& s) {
  EquationModel::Text t;
  if (!s.empty())
    t.add_fragmentlist()->set_content(s);
  return NativeData::textView(t);
}

EquationModel::SubPhrase phrase(const Children& children) {
  EquationModel::SubPhrase p;
  for (const auto& c : children)
    *p.add_child() = c;
  return p;
}

// The refused flag travels in useroundcorner, a field the cases below use to mark a box that the
// reader must turn down although its content unpacks.
EquationModel::View box(const Children& slot, bool refused = false) {
  EquationModel::Box b;
  *b.mutable_mainslot() = phrase(slot);
  b.set_useroundcorner(refused);
  return NativeData::packed(b);
}

// A text whose content names Text but does not parse as one.
EquationModel::View brokenText() {
  // The type name is right, so the failure comes from parsing alone. Each 0xff byte announces a
  // further byte, so the first field tag never ends.
  EquationModel::View v;
  v.set_view_type(EquationModel::ViewType_Text);
  v.mutable_content()->set_type_url("type.googleapis.com/EquationModel.Text");
  v.mutable_content()->set_value("\xff\xff\xff");
  return v;
}

// The two phrases are told apart by order alone: numerator first, denominator second.
EquationModel::View fraction(const Children& numerator, const Children& denominator) {
  EquationModel::Fraction f;
  *f.add_child() = phrase(numerator);
  *f.add_child() = phrase(denominator);
  return NativeData::packed(f);
}

EquationModel::View nullNode() {
  EquationModel::View v;
  v.set_view_type(EquationModel::ViewType_Null);
  return v;
}

// An empty entry still adds a line, so {} in a case stands for a blank row and is not dropped.
EquationModel::View lineList(const std::vector<Children>& lines) {
  EquationModel::LineList list;
  for (const auto& l : lines) {
    auto* line = list.add_line();
    for (const auto& c : l)
      *line->add_child() = c;
  }
  return NativeData::packed(list);
}

// Keeps one byte per UTF-16 unit, so it fits ASCII text, which is what these cases use.
std::string utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s)
    out.push_back(static_cast<char>(c));
  return out;
}

// "ab[x]cd": runs as their characters, boxes in brackets with their slot.
std::string describe(const SubPhrase& p) {
  std::string out;
  // Walks from a text to the construct after it and on to the next text, and ends at a text with
  // no construct behind it. Slots are described recursively, so a box in a box reads "[x[y]]".
  for (auto t = p.firstText(); t;) {
    out += utf8(t->plainText());
    auto c = t->nextConstruct();
    if (!c)
      break;
    if (auto b = std::dynamic_pointer_cast<vload_test::TestBox>(c))
      out += "[" + describe(*b->slot) + "]";
    else if (auto f = std::dynamic_pointer_cast<EquationConstruct::Fraction>(c))
      out += "(" + describe(*f->numerator()) + "/" + describe(*f->denominator()) + ")";
    else
      out += "<?>";
    t = c->nextText();
  }
  return out;
}

class ModelLoading : public vtree_test::SceneTest {
protected:
  // Rows are joined with "|" and blank rows stay visible: "a|b[x]||c" is four rows, the third of
  // them empty.
  std::string document() const {
    std::string out;
    for (int i = 0; i < scene->rootPile->rowCount; ++i)
      out += (i ? "|" : "") + describe(*line(i));
    return out;
  }
  // Stricter than document(): it compares the serialized model, so differences that the short
  // description leaves out are noticed as well.
  std::string documentBytes() const { return scene->toModel().SerializeAsString(); }
  vload_test::RegisteredTestBox boxes;
};

// Slots have two ways to recover. A construct that cannot be made is skipped together with the
// text after it, which keeps text and construct alternating, and reading goes on. A text that does
// not unpack, or a construct with no text behind it, empties the whole slot. The damage stays in
// that slot: a box around it survives as "[]".
TEST_F(ModelLoading, SlotsSkipWhatCannotBeMadeAndKeepReading) {
  struct Case {
    const char* name;
    Children children;
    std::string expected;
  } cases[] = {
      {"no children", {}, ""},
      {"text only", {text("ab")}, "ab"},
      {"nested boxes", {text("a"), box({text("x"), box({text("y")}), text("")}), text("b")}, "a[x[y]]b"},
      {"a fraction holding a box", {text("a"), fraction({text("1")}, {text(""), box({text("n")}), text("")}), text("")},
       "a(1/[n])"},
      {"Null node and its text skipped", {text("a"), nullNode(), text("lost"), box({text("x")}), text("b")}, "a[x]b"},
      {"refused construct and its text skipped", {text("a"), box({}, true), text("lost"), box({text("x")}), text("b")},
       "a[x]b"},
      {"text that does not unpack empties the slot", {text("a"), box({text("x")}), brokenText()}, ""},
      {"first text that does not unpack", {brokenText(), box({text("x")}), text("b")}, ""},
      {"construct without a text after it", {text("a"), box({text("x")})}, ""},
      {"a box whose slot breaks keeps an empty slot", {text("a"), box({text("x"), box({}), brokenText()}), text("b")},
       "a[]b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = viewFromModel(scene, TypesetScene::defaultAttribute(), phrase(c.children));
    // Even a slot that had to be emptied comes back as a phrase, so the caller always has
    // something to put into the construct in these cases.
    ASSERT_TRUE(built);
    EXPECT_EQ(describe(*built), c.expected);
  }
}

TEST_F(ModelLoading, PhraseAttributeAndEmptyRuns) {
  TextAttribute red = TypesetScene::defaultAttribute();
  red.setColor(TextColor{0, "", 1000, 0, 0});
  // The model has no attribute of its own here, so the phrase takes the one passed in.
  auto inherits = viewFromModel(scene, red, phrase({text("a")}));
  ASSERT_TRUE(inherits);
  EXPECT_EQ(inherits->attribute, red);

  EquationModel::SubPhrase own = phrase({text("a")});
  *own.mutable_attribute() = TextAttribute::toModel(*scene, TypesetScene::defaultAttribute());
  // An attribute stored in the model wins over the one passed in, so red must not show up.
  auto keepsOwn = viewFromModel(scene, red, own);
  ASSERT_TRUE(keepsOwn);
  EXPECT_FALSE(keepsOwn->attribute == red);

  // An empty run continues the caret's formatting, not the phrase's.
  auto empty = viewFromModel(scene, red, phrase({text("")}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->firstText()->attribute, cursor().activePosition().attributeAtCursor());

  // Texts are not made by this function, so a valid text node yields nothing. A node whose view
  // type disagrees with its packed content is refused too, and the last line shows that the same
  // box with a matching type is accepted.
  EXPECT_FALSE(viewKindFromModel(scene, text("a")));
  EquationModel::View wrongContent = box({text("x")});
  wrongContent.set_view_type(EquationModel::ViewType_Fraction);
  EXPECT_FALSE(viewKindFromModel(scene, wrongContent));
  EXPECT_TRUE(viewKindFromModel(scene, box({text("x")})));
}

// Lines recover differently from slots: what was read before the failure stays, the rest of that
// line is dropped, and the next line is read as usual. "a", a Null node and "b" followed by a line
// "next" give "a|next". A line whose first text is unusable remains as a blank row.
TEST_F(ModelLoading, InsertedLinesStopAtTheirFirstFailure) {
  struct Case {
    const char* name;
    std::vector<Children> lines;
    std::string expected;
  } cases[] = {
      {"one line", {{text("ab"), box({text("x")}), text("cd")}}, "ab[x]cd"},
      {"fractions over lines", {{text("y="), fraction({text("a")}, {text("b")}), text("")}, {fraction({}, {}), text("")}},
       "y=(a/b)|"},
      {"several lines", {{text("a")}, {text("b"), box({text("x")}), text("")}, {}, {text("c")}}, "a|b[x]||c"},
      {"refused construct cuts the line", {{text("a"), box({}, true), text("b"), box({text("x")}), text("c")}}, "a"},
      {"Null node cuts the line", {{text("a"), nullNode(), text("b")}, {text("next")}}, "a|next"},
      {"text that does not unpack cuts the line", {{text("a"), box({text("x")}), brokenText(), box({}), text("c")}},
       "a"},
      {"construct without a text after it", {{text("a"), box({text("x")}), text("b"), box({text("y")})}}, "a[x]b"},
      {"first text that does not unpack", {{brokenText(), text("b")}, {text("c")}}, "|c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene per case, so that neither the rows nor the undo steps of the previous case are
    // carried over.
    scene = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
    const std::string empty = documentBytes();
    ASSERT_TRUE(cursor().insertModel(lineList(c.lines)));
    EXPECT_EQ(document(), c.expected);
    // The caret ends after the inserted content, on the last row.
    EXPECT_EQ(cursor().activePosition().lockText(), line(scene->rootPile->rowCount - 1)->lastText());
    const std::string loaded = documentBytes();
    // One undo must take back the whole insertion, however many lines it had, and one redo must
    // restore it byte for byte.
    scene->commandStack().undo();
    EXPECT_EQ(document(), "");
    EXPECT_TRUE(line()->isEmpty());
    scene->commandStack().redo();
    EXPECT_EQ(document(), c.expected);
    EXPECT_EQ(documentBytes(), loaded);
  }
}

TEST_F(ModelLoading, PhraseInsertedMidRunAndTakenBack) {
  cursor().insertString(u"1234");
  TextCursor at = makeTextCursor(firstText());
  // The caret goes between "12" and "34", so the insertion has to split a run.
  at.setPosition(2, false);
  cursor().setPosition(at);
  const std::string before = documentBytes();
  EquationModel::SubPhrase p = phrase({text("a"), box({text("x")}), text("b"), box({text("y")}), text("c")});
  ASSERT_TRUE(cursor().insertModel(NativeData::packed(p)));
  // The outer texts of the phrase merge with the halves of the split run: "a" joins "12" and "c"
  // joins "34".
  EXPECT_EQ(document(), "12a[x]b[y]c34");
  EXPECT_EQ(utf8(cursor().activePosition().lockText()->plainText()), "c34");
  // The caret stands at 1 in "c34", directly behind the inserted "c" and before the old text.
  EXPECT_EQ(caret(), 1u);
  const std::string after = documentBytes();
  // Again into the middle of the inserted content, then both steps back.
  cursor().setPosition(makeTextCursor(line()->lastText()));
  // The caret was put at the start of "c34", so "q" lands right after the [y] box and "r" merges
  // in front of "c".
  ASSERT_TRUE(cursor().insertModel(NativeData::packed(phrase({text("q"), box({}), text("r")}))));
  EXPECT_EQ(document(), "12a[x]b[y]q[]rc34");
  // The second round shows that redo leaves the undo steps intact. The caret is checked as well,
  // since undoing the first insertion must bring it back to 2 in "1234".
  for (int round = 0; round < 2; ++round) {
    scene->commandStack().undo();
    EXPECT_EQ(documentBytes(), after);
    scene->commandStack().undo();
    EXPECT_EQ(documentBytes(), before);
    EXPECT_EQ(caret(), 2u);
    scene->commandStack().redo();
    EXPECT_EQ(documentBytes(), after);
    scene->commandStack().redo();
    EXPECT_EQ(document(), "12a[x]b[y]q[]rc34");
  }
}

TEST_F(ModelLoading, GlobalSettingOfALineListIsOneStepWithItsLines) {
  EquationModel::View model = lineList({{text("a")}, {text("b")}});
  EquationModel::LineList list;
  // The list is unpacked again so that a setting can be added to it, and is packed anew for the
  // insertion.
  ASSERT_TRUE(model.content().UnpackTo(&list));
  EquationModel::GlobalSetting setting = scene->typographySettings().setting();
  const auto previous = setting.SerializeAsString();
  // Entry 0 must exist before it is overwritten, since set_typesize does not add entries.
  ASSERT_GT(setting.typesize_size(), 0);
  setting.set_typesize(0, "14pt");
  *list.mutable_globalsetting() = setting;
  ASSERT_TRUE(cursor().insertModel(NativeData::packed(list)));
  EXPECT_EQ(document(), "a|b");
  EXPECT_EQ(scene->typographySettings().setting().SerializeAsString(), setting.SerializeAsString());
  // A single undo has to restore the setting and remove the lines. As two steps, the rows would be
  // gone while the new type size stayed, or the reverse.
  scene->commandStack().undo();
  EXPECT_EQ(document(), "");
  EXPECT_EQ(scene->typographySettings().setting().SerializeAsString(), previous);
}

}  // namespace
