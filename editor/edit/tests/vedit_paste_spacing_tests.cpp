// A range copied and pasted inside the editor is laid out as the original:
// the copy carries the fonts its layout chose, and those fonts must not turn
// math into text on the way back.
#include <gtest/gtest.h>

#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/MathSpacing.h"
#include "editor/view/SceneClipboard.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/TextAttribute.h"
#include "gfx/Font.h"
#include "gfx/FontManager.h"

#include <ostream>

void PrintTo(const AtomGap& g, std::ostream* os) { *os << "(" << g.before << ", " << g.after << ")"; }

namespace {

// Fonts a user may choose for a+b. The editor's own letters are in the
// second face, its operators are not: the letters follow the editor, the '+'
// stays text in the user's face.
struct ChosenFont {
  const char* family;
  gfx::FontStyle style;
};
const ChosenFont kChosenFonts[] = {
    {"DejaVu Sans", gfx::FontStyle::normal()},
    {kEditorTextFamily, gfx::FontStyle::italic()},
};

class PasteSpacing : public vtree_test::SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    if (IsSkipped())
      return;
    clipboard = std::make_shared<vtree_test::RecordingClipboard>();
    scene->clipboard = clipboard;
  }
  std::shared_ptr<Text> run(int row) const { return line(row)->firstText(); }
  TextCursor at(int row, uint32_t position) const {
    TextCursor c = makeTextCursor(run(row));
    c.setPosition(position, false);
    return c;
  }
  void select(int row, uint32_t from, uint32_t to) const {
    cursor().setPosition(at(row, from));
    cursor().setActive(at(row, to));
  }
  // A fresh scene with a+b typed on its first line in the chosen font.
  void typeInChosenFont(const ChosenFont& c, FontRef& font) {
    SetUp();
    auto face = gfx::FontManager::instance().matchFamilyStyle(c.family, c.style);
    ASSERT_TRUE(face) << c.family << " is not installed";
    font = std::make_shared<gfx::Font>(face);
    typeKeys(u"a+b");
    select(0, 0, 3);
    scene->applyFont(font);
  }
  // Types a hyphen as the minus sign, as the editor widget does.
  void typeKeys(std::u16string keys) const {
    for (auto& c : keys)
      if (c == u'-')
        c = u'\u2212';
    type(keys);
  }
  void newLine() const {
    cursor().setPosition(at(scene->rootPile->rowCount - 1, run(scene->rootPile->rowCount - 1)->textLength()));
    cursor().insertLineBreak();
  }
  // The same characters, the same room around them and the same carets.
  void expectSameLayout(const Text& pasted, const Text& typed) const {
    ASSERT_EQ(pasted.plainText(), typed.plainText());
    EXPECT_EQ(operatorRooms(pasted, *scene), operatorRooms(typed, *scene));
    EXPECT_NEAR(pasted.width, typed.width, 1e-6);
    for (int p = 1; p <= int(typed.textLength()); ++p)
      EXPECT_EQ(pasted.xAfter(0, p), typed.xAfter(0, p)) << "caret " << p;
  }
  // Characters whose fragment names a font.
  static int withFont(const Text& t) {
    int n = 0;
    for (uint32_t i = 0; i < t.textLength(); ++i)
      n += t.attributeAt(int(i) + 1).hasFont ? 1 : 0;
    return n;
  }

  // The two ways the scene takes another math font: a font set alone, and
  // a font set with its math font already read, as the editor front end does.
  void changeMathFont(bool alreadyRead) const {
    EditorFontSet fonts = scene->editorFontSet();
    fonts.setMathFontPath(stixMathFile());
    if (alreadyRead)
      ASSERT_TRUE(scene->replaceMathFont(fonts, SceneMathFont::create(stixMathFile())));
    else
      scene->setFontSet(fonts);
    ASSERT_EQ(scene->editorFontSet().mathFontPath(), stixMathFile());
  }
  static std::string stixMathFile() {
    return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/STIXMath-Regular.otf";
  }
  // The family each character is drawn in.
  static std::vector<std::string> faces(const Text& t) {
    std::vector<std::string> out;
    for (int i = 0; i < int(t.textLength()); ++i) {
      FontRef font;
      out.push_back(t.uniformFont(font, i, i + 1) && font && font->typeface() ? font->typeface()->familyName() : "");
    }
    return out;
  }

  std::shared_ptr<vtree_test::RecordingClipboard> clipboard;
};

TEST_F(PasteSpacing, PastedMathIsSpacedAsTypedWhereItLands) {
  const struct {
    std::u16string source;  // typed, then [from, to) copied
    uint32_t from, to;
    std::u16string target;  // typed, then the copy pasted at `at`
    uint32_t at;
    std::u16string typed;  // what typing the result gives
  } cases[] = {
      {u"a+1/x", 0, 5, u"", 0, u"a+1/x"},       {u"a+1", 1, 3, u"x", 1, u"x+1"},  // an operator after a typed operand
      {u"-x", 0, 2, u"a", 1, u"a-x"},            // unary where copied, binary where pasted
      {u"a=b", 1, 2, u"xy", 1, u"x=y"},          // a relation inside a typed run
      {u"f(x),g", 4, 6, u"f(x)", 4, u"f(x),g"},  // punctuation
      {u"x + 1", 0, 5, u"", 0, u"x + 1"},        // typed spaces stand for the room
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    SetUp();
    typeKeys(c.typed);
    newLine();
    typeKeys(c.source);
    newLine();
    typeKeys(c.target);
    select(1, c.from, c.to);
    scene->copy();
    ASSERT_FALSE(clipboard->native.empty());
    cursor().setPosition(at(2, c.at));
    scene->paste();
    ASSERT_EQ(scene->rootPile->rowCount, 3);
    expectSameLayout(*run(2), *run(0));
    // The pasted characters keep the fonts the copy wrote.
    EXPECT_EQ(withFont(*run(2)), int(c.to - c.from));
  }
}

TEST_F(PasteSpacing, FontTheUserChoseSurvivesTheRoundTripAsText) {
  for (const auto& c : kChosenFonts) {
    SCOPED_TRACE(c.family);
    FontRef font;
    ASSERT_NO_FATAL_FAILURE(typeInChosenFont(c, font));
    ASSERT_TRUE(operatorRooms(*run(0), *scene).empty()) << "a font of the user's is text";
    scene->copy();
    newLine();
    scene->paste();
    ASSERT_EQ(scene->rootPile->rowCount, 2);
    expectSameLayout(*run(1), *run(0));
    FontRef kept;
    ASSERT_TRUE(run(1)->uniformFont(kept, 0, 3));
    EXPECT_TRUE(fontsEqual(kept, font)) << kept->typeface()->familyName();
  }
}

TEST_F(PasteSpacing, PastedMathFollowsAChangeOfMathFontAsTypedMath) {
  for (const bool alreadyRead : {false, true}) {
    SCOPED_TRACE(alreadyRead ? "math font read first" : "font set alone");
    SetUp();
    typeKeys(u"a+1/x");
    newLine();
    typeKeys(u"a+1/x");
    select(1, 0, 5);
    scene->copy();
    newLine();
    scene->paste();
    ASSERT_EQ(scene->rootPile->rowCount, 3);
    const auto before = faces(*run(0));
    changeMathFont(alreadyRead);
    ASSERT_NE(faces(*run(0))[1], before[1]) << "the typed '+' takes the new math font";
    ASSERT_FALSE(operatorRooms(*run(0), *scene).empty());
    EXPECT_EQ(faces(*run(2)), faces(*run(0)));
    expectSameLayout(*run(2), *run(0));
    // The same once more: the pasted characters keep following.
    EditorFontSet termes = scene->editorFontSet();
    termes.setMathFontPath(vtree_test::defaultMathFontFile());
    scene->setFontSet(termes);
    EXPECT_EQ(faces(*run(2)), before);
    expectSameLayout(*run(2), *run(0));
  }
}

// A paste inside one run is an undo step holding its own copy of the
// clipboard's fonts; a change of math font is no undo step. Redone in
// another math font than it was made in, the paste is laid out as the typed
// math around it.
TEST_F(PasteSpacing, RedonePasteTakesTheMathFontOfTheMoment) {
  enum Step { change, undo, redo };
  const struct {
    const char* steps;
    std::vector<Step> sequence;
  } cases[] = {
      {"change, undo, redo", {change, undo, redo}},
      {"undo, change, redo", {undo, change, redo}},
      // The line break the paste went into is undone and redone too.
      {"change, undo twice, redo twice", {change, undo, undo, redo, redo}},
      {"change, undo, redo, undo, redo", {change, undo, redo, undo, redo}},
  };
  for (const bool alreadyRead : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.steps) + (alreadyRead ? ", math font read first" : ", font set alone"));
      SetUp();
      typeKeys(u"a+1/x");
      select(0, 0, 5);
      scene->copy();
      newLine();
      scene->paste();
      ASSERT_EQ(scene->rootPile->rowCount, 2);
      const auto before = faces(*run(0));
      for (const Step step : c.sequence) {
        if (step == change)
          changeMathFont(alreadyRead);
        else if (step == undo)
          scene->commandStack().undo();
        else
          scene->commandStack().redo();
      }
      ASSERT_EQ(scene->rootPile->rowCount, 2);
      ASSERT_NE(faces(*run(0))[1], before[1]) << "the typed '+' takes the new math font";
      ASSERT_FALSE(operatorRooms(*run(0), *scene).empty());
      EXPECT_EQ(faces(*run(1)), faces(*run(0)));
      expectSameLayout(*run(1), *run(0));
      EXPECT_EQ(cursor().activePosition().lockText(), run(1));
      EXPECT_EQ(caret(), 5u);
    }
}

TEST_F(PasteSpacing, FontTheUserChoseStaysThroughAChangeOfMathFont) {
  for (const auto& c : kChosenFonts) {
    SCOPED_TRACE(c.family);
    FontRef font;
    ASSERT_NO_FATAL_FAILURE(typeInChosenFont(c, font));
    scene->copy();
    newLine();
    scene->paste();
    ASSERT_EQ(scene->rootPile->rowCount, 2);
    changeMathFont(true);
    // Undone and redone, the paste has the user's font still.
    for (const bool redone : {false, true}) {
      SCOPED_TRACE(redone ? "undone and redone" : "pasted");
      EXPECT_TRUE(operatorRooms(*run(1), *scene).empty()) << "still text";
      FontRef kept;
      ASSERT_TRUE(run(1)->uniformFont(kept, 0, 3));
      EXPECT_TRUE(fontsEqual(kept, font)) << kept->typeface()->familyName();
      expectSameLayout(*run(1), *run(0));
      scene->commandStack().undo();
      scene->commandStack().redo();
    }
  }
}

}  // namespace
