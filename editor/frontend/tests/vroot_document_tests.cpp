// Roots and scripts through the page's facade: inserted as native data at
// the caret, exported, loaded into another page and exported again.
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Builds a line of text, scripts and roots through one panel's engine, exports it, loads the bytes
// into a second panel and expects that panel to export the same bytes. The constructs are made
// against the source panel's scene and reach its engine as serialized phrases. The application
// must exist before the first panel, because Qt widgets cannot be created without one.
QApplication &app()
{
    // QApplication keeps references to argc and argv, so these are static to live as long as it
    // does.
    static int argc = 1;
    static char name[] = "editor_frontend_root_script_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

QByteArray wire(const EquationModel::View &view)
{
    const std::string bytes = view.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

TEST(VisualEditorRootsAndScripts, ExportThenLoadGivesTheSameBytes)
{
    app();
    VisualEquationEditorPanel source;
    VisualEquationEditorEngine *engine = source.visualEngine();
    auto scene = engine->editorCore()->typesetScene();
    ASSERT_TRUE(scene);
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto letters = [&](const std::u16string &s) { return makePhraseModel({makeTextModel(*scene, s, a)}); };
    // The construct goes between two empty texts, so the phrase alternates text and construct in
    // the way the counting loop below walks it.
    auto atCaret = [&](const EquationModel::View &construct) {
        engine->insertModelData(
            wire(makePhraseModelView({makeTextModel(*scene, u"", a), construct, makeTextModel(*scene, u"", a)})));
    };
    engine->insertText(QStringLiteral("x"));
    atCaret(EquationConstruct::Superscript::makeModel(*scene, letters(u"2"), a, false));
    engine->insertText(QStringLiteral("+"));
    atCaret(EquationConstruct::ScriptedRoot::makeModel(*scene, letters(u"ab"), letters(u"3"), a));
    atCaret(EquationConstruct::Dualscript::makeModel(*scene, letters(u"n"), letters(u"k"), a, true));
    atCaret(EquationConstruct::SquareRoot::makeModel(*scene, letters(u"y"), a));
    const QByteArray saved = source.exportDocument();
    // Each construct is reached from the text before it and left through the text after it. The
    // superscript, scripted root, dual script and square root make 4.
    int constructs = 0;
    for (auto t = scene->rootPile->row(0)->firstText(); t && t->nextConstruct(); t = t->nextConstruct()->nextText())
        ++constructs;
    EXPECT_EQ(constructs, 4);

    VisualEquationEditorPanel target;
    target.visualEngine()->loadDocument(saved);
    EXPECT_EQ(target.exportDocument(), saved);
}

} // namespace
