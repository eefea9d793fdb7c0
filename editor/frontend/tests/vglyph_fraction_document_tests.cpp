// A document with fractions and a placeholder saved by the page's core and
// loaded into another: the same bytes come out again, in both layout modes.
#include "TqTestPaths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "editor/construct/Fraction.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/Placeholder.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "editor_frontend_fraction_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

std::string termes() { return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf"; }

TEST(VglyphFractionDocument, ExportThenLoadGivesTheSameBytes) {
  app();
  VisualEquationEditorCore first;
  first.setMathFont(termes());
  auto scene = first.typesetScene();
  ASSERT_TRUE(scene);
  const TextAttribute a = TypesetScene::defaultAttribute();
  auto text = [&](const std::u16string& s) { return makeTextModel(*scene, s, a); };

  EquationModel::Placeholder pm;
  *pm.mutable_content() = makePhraseModel({text(u"p")});
  EquationModel::View placeholder;
  placeholder.set_view_type(EquationModel::ViewType_Placeholder);
  placeholder.mutable_content()->PackFrom(pm);
  const EquationModel::View skewed = EquationConstruct::SkewedFraction::makeModel(
      *scene, makePhraseModel({text(u"a")}), makePhraseModel({text(u"b")}), a, false, true);
  const EquationModel::View fraction = EquationConstruct::Fraction::makeModel(
      *scene, makePhraseModel({text(u"1+"), skewed, text(u""), placeholder, text(u"")}),
      makePhraseModel({text(u"")}), a, true);
  ASSERT_TRUE(scene->cursor()->insertModel(makePhraseModelView({text(u"x="), fraction, text(u"y")})));

  for (int mode : {0, 1}) {
    scene->setLayoutMode(mode);
    const std::vector<uint8_t> saved = first.exportDocument();
    ASSERT_FALSE(saved.empty());
    VisualEquationEditorCore second;
    second.setMathFont(termes());
    ASSERT_TRUE(second.typesetScene());
    second.typesetScene()->setLayoutMode(mode);
    second.loadDocument(saved);
    EXPECT_EQ(second.exportDocument(), saved) << "mode " << mode;
    // The loaded fraction is laid out like the one it was saved from.
    auto loaded = std::dynamic_pointer_cast<EquationConstruct::Fraction>(
        second.typesetScene()->rootPile->row(0)->firstText()->nextConstruct());
    auto original =
        std::dynamic_pointer_cast<EquationConstruct::Fraction>(scene->rootPile->row(0)->firstText()->nextConstruct());
    ASSERT_TRUE(loaded && original);
    EXPECT_DOUBLE_EQ(loaded->ascent, original->ascent);
    EXPECT_DOUBLE_EQ(loaded->descent, original->descent);
    EXPECT_DOUBLE_EQ(loaded->width, original->width);
  }
}

}  // namespace
