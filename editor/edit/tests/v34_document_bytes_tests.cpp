// Native data of whole documents: several lines read back give the bytes
// they were saved as, and undoing every edit gives a new document's bytes.
#include <gtest/gtest.h>

#include <functional>

#include "editor/construct/Fraction.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"
#include "editor/view/TypesetScene.h"
#include "proto/NativeDataPacking.h"

namespace {

class DocumentBytes : public vtree_test::SceneTest {
public:
  // The table's writers drive the document through these.
  using SceneTest::cursor;
  using SceneTest::type;

  static std::string bytesOf(const TypesetScene& s) { return s.toModel().SerializeAsString(); }
  std::string bytes() const { return bytesOf(*scene); }
  std::shared_ptr<HostlessTypesetScene> newScene() const {
    return createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
  }

  void insertStyled(const std::string& s, uint32_t red) const {
    EquationModel::Text t;
    auto* f = t.add_fragmentlist();
    f->set_content(s);
    auto* color = f->mutable_attribute()->mutable_forcegroundcolor();
    color->set_alpha(255);
    color->set_red(red);
    ASSERT_TRUE(cursor().insertModel(NativeData::textView(t)));
  }

  // "a", a fraction (numerator over denominator), "b", as the palette inserts it.
  void insertFraction(const std::string& numerator, const std::string& denominator) const {
    auto slot = [](const std::string& s) {
      EquationModel::Text t;
      t.add_fragmentlist()->set_content(s);
      EquationModel::SubPhrase p;
      *p.add_child() = NativeData::textView(t);
      return p;
    };
    EquationModel::SubPhrase phrase;
    *phrase.add_child() = NativeData::textView();
    *phrase.add_child() = EquationConstruct::Fraction::makeModel(*scene, slot(numerator), slot(denominator),
                                                                 TypesetScene::defaultAttribute(), false);
    *phrase.add_child() = NativeData::textView();
    ASSERT_TRUE(cursor().insertModel(NativeData::packed(phrase)));
  }
};

TEST_F(DocumentBytes, SeveralLinesLoadBackToTheSameBytes) {
  const std::string fresh = bytes();
  const struct {
    const char* name;
    std::function<void(DocumentBytes&)> write;
  } cases[] = {
      {"two typed lines", [](DocumentBytes& d) { d.type(u"x+1\nsecond line"); }},
      {"a coloured run, then an empty last line",
       [](DocumentBytes& d) {
         d.type(u"x+1");
         d.insertStyled("red", 255);
         d.cursor().insertLineBreak();
         d.type(u"second");
         d.cursor().insertLineBreak();
       }},
      {"an empty first and middle line", [](DocumentBytes& d) { d.type(u"\nab\n\ncd"); }},
      {"a fraction in the second line",
       [](DocumentBytes& d) {
         d.type(u"y=\n2");
         d.insertFraction("1", "n");
         d.type(u"z");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    while (scene->commandStack().canUndo())
      scene->commandStack().undo();
    ASSERT_EQ(bytes(), fresh);
    c.write(*this);
    scene->syncSelection();
    const std::string saved = bytes();
    ASSERT_GT(scene->rootPile->rowCount, 1);

    // Read into a new document, as loading a stored document does.
    auto loaded = newScene();
    const std::string empty = bytesOf(*loaded);
    EXPECT_EQ(empty, fresh);
    EquationModel::View view;
    ASSERT_TRUE(view.ParseFromString(saved));
    ASSERT_TRUE(loaded->cursor()->insertModel(view));
    EXPECT_EQ(bytesOf(*loaded), saved);
    // One step takes it out again, to the new document's bytes.
    loaded->commandStack().undo();
    EXPECT_FALSE(loaded->commandStack().canUndo());
    EXPECT_EQ(bytesOf(*loaded), empty);
    loaded->commandStack().redo();
    EXPECT_EQ(bytesOf(*loaded), saved);
  }
}

TEST_F(DocumentBytes, UndoingEveryEditGivesANewDocumentsBytes) {
  const std::string fresh = bytes();
  type(u"ab");
  cursor().insertLineBreak();
  type(u"cd");
  insertStyled("ef", 200);
  cursor().insertLineBreak();
  type(u"gh");
  scene->syncSelection();
  // Cut the tail of line 1 to the head of line 3, paste it back twice.
  TextCursor from = makeTextCursor(line(0)->firstText());
  from.setPosition(1, false);
  TextCursor to = makeTextCursor(line(2)->firstText());
  to.setPosition(1, false);
  cursor().setPosition(from);
  cursor().setActive(to);
  EquationModel::View copied;
  ASSERT_TRUE(cursor().selectionToModel(copied));
  cursor().deleteBackward();
  ASSERT_EQ(scene->rootPile->rowCount, 1);
  ASSERT_TRUE(cursor().insertModel(copied));
  ASSERT_TRUE(cursor().insertModel(copied));
  // Every run emptied: Ctrl+K on each line, then the joins.
  for (int guard = 0; guard < 20 && (scene->rootPile->rowCount > 1 || !scene->isEmpty()); ++guard) {
    cursor().setPosition(textCursorAtEnd(line(scene->rootPile->rowCount - 1)->lastText()));
    cursor().deleteToItemStart();
    cursor().deleteBackward();
  }
  ASSERT_TRUE(scene->isEmpty());
  EXPECT_EQ(bytes(), fresh) << "emptied by editing";

  // The same through undo, from a document with text in it again.
  type(u"again");
  while (scene->commandStack().canUndo())
    scene->commandStack().undo();
  EXPECT_EQ(bytes(), fresh) << "emptied by undo";
}

}  // namespace
