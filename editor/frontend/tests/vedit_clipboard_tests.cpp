// The native clipboard over the real X clipboard, the parse hook for plain
// text, and hostile native data.
#include "TqTestPaths.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/NativeClipboard.h"
#include "editor/view/Error.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Qt allows one application per process, so an existing one is used if there is one. QApplication
// keeps referring to argc and argv, which is why they are static; the object itself is never
// deleted.
QApplication &clipboardApp()
{
    static int argc = 1;
    static char name[] = "editor_widget_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = qApp ? static_cast<QApplication *>(qApp) : new QApplication(argc, argv);
    return *application;
}

// Every test gets its own scene, tied to the system clipboard. The clipboard outlives the scene,
// so a test sets or copies what it needs before it pastes.
class NativeClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because both the fonts and the clipboard need a running application.
        clipboardApp();
        const std::string font = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
        // A skip during set-up also keeps the test's body from running, so no test meets a null
        // scene.
        if (!std::filesystem::exists(font))
            GTEST_SKIP() << "no math font";
        scene = createHostlessTypesetScene(installedEditorFontSet(font));
        ASSERT_TRUE(scene);
        // Makes copy, cut and paste of the scene go through the same clipboard that the tests read
        // and fill by way of Qt.
        scene->clipboard = systemClipboard();
    }
    // Joins the first text of every row with line breaks. Constructs and the texts behind them do
    // not show, which is enough for the plain rows used here.
    std::u16string documentText() const
    {
        std::u16string out;
        for (int i = 0; i < scene->rootPile->rowCount; ++i)
            out += (i ? u"\n" : u"") + scene->rootPile->row(i)->firstText()->plainText();
        return out;
    }
    std::string documentBytes() const
    {
        return scene->toModel().SerializeAsString();
    }
    // Places the caret at the first point and then moves just its active end to the second, so the
    // selection runs from a to b.
    void selectRows(int r1, uint32_t p1, int r2, uint32_t p2)
    {
        TextCursor a = makeTextCursor(scene->rootPile->row(r1)->firstText());
        a.setPosition(p1, false);
        TextCursor b = makeTextCursor(scene->rootPile->row(r2)->firstText());
        b.setPosition(p2, false);
        scene->cursor()->setPosition(a);
        scene->cursor()->setActive(b);
    }
    std::shared_ptr<HostlessTypesetScene> scene;
};

TEST_F(NativeClipboardTest, CopyWritesOnlyNativeDataAndPastePrefersIt)
{
    scene->cursor()->insertString(u"abc\ndef");
    // Selects from behind the "a" in the first row to behind the "e" in the second, that is "bc",
    // a line break and "de".
    selectRows(0, 1, 1, 2);
    scene->copy();
    // Read back through a fresh look at the X clipboard.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // Compares the whole list of formats, so a text version beside the native data would fail the
    // test.
    EXPECT_EQ(mime->formats(), QStringList{QString::fromLatin1(nativeDataMimeType)});
    scene->cursor()->moveToDocumentEnd();
    scene->paste();
    // The two pasted rows are joined to the end: "bc" continues the row "def", and "de" starts a
    // new one.
    EXPECT_EQ(documentText(), u"abc\ndefbc\nde");

    // Native data wins over text on the same clipboard.
    auto *both = new QMimeData;
    // The native bytes are copied out of the old mime data before setMimeData replaces it. The
    // clipboard then owns the new object, so it is not deleted here.
    both->setData(QString::fromLatin1(nativeDataMimeType), mime->data(QString::fromLatin1(nativeDataMimeType)));
    both->setText(QStringLiteral("TEXT"));
    QGuiApplication::clipboard()->setMimeData(both);
    scene->cursor()->moveToDocumentEnd();
    scene->paste();
    EXPECT_EQ(documentText(), u"abc\ndefbc\ndebc\nde");

    // Cut removes what it copied.
    selectRows(0, 0, 1, 0);
    // The selection runs from the start of the first row to the start of the second, so "abc" goes
    // together with its line break.
    scene->cut();
    EXPECT_EQ(documentText(), u"defbc\ndebc\nde");
}

TEST_F(NativeClipboardTest, TextGoesToTheParseHookAndFallsBackToPlainText)
{
    std::vector<std::u16string> requests;
    std::vector<TypesetScene::ParseCompletion> pending;
    scene->latexParser = [&](TypesetScene &, std::u16string latex, const TextAttribute &,
                             TypesetScene::ParseCompletion done) {
        requests.push_back(latex);
        pending.push_back(std::move(done));
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("x^2"));
    scene->paste();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], u"x^2");
    EXPECT_EQ(documentText(), u"") << "nothing until the answer";
    // A refused answer puts in the text as it was pasted, so nothing the user pasted is lost.
    pending[0](false, Error{Error::NothingUsable, {}}, {});
    EXPECT_EQ(documentText(), u"x^2");

    // A usable answer is inserted instead of the text.
    scene->cursor()->pasteText(u"\\alpha");
    EquationModel::Text answer;
    answer.add_fragmentlist()->set_content("A");
    EquationModel::View model;
    model.set_view_type(EquationModel::ViewType_Text);
    model.mutable_content()->PackFrom(answer);
    pending[1](true, {}, model);
    EXPECT_EQ(documentText(), u"x^2A");

    // An answer that arrives after the scene is gone is dropped.
    scene->cursor()->pasteText(u"y");
    // Keeps its own copy, because the list is cleared before the scene goes. The parser is taken
    // out as well, as its lambda refers to locals of this test.
    auto late = pending[2];
    pending.clear();
    scene->latexParser = nullptr;
    scene.reset();
    // The call passes if it returns without touching the scene, which no longer exists.
    late(false, Error{Error::NothingUsable, {}}, {});
}

// Here the parser answers inside the call, unlike the test above, so both timings are covered.
TEST_F(NativeClipboardTest, AnAnswerNoRicherThanTheTextIsTypedAndAnEmptyPayloadYieldsToText)
{
    // The parser hands a pasted space back as one run in the caret's style:
    // typed, so quick input turns the backslash word before it into its symbol.
    scene->latexParser = [](TypesetScene &s, std::u16string latex, const TextAttribute &attribute,
                            TypesetScene::ParseCompletion done) {
        EquationModel::SubPhrase phrase;
        *phrase.add_child() = makeTextModel(s, latex, attribute);
        EquationModel::View answer;
        answer.set_view_type(EquationModel::ViewType_SubPhrase);
        answer.mutable_content()->PackFrom(phrase);
        done(true, {}, answer);
    };
    // The word stays as typed until something follows it. The pasted space then triggers the
    // replacement and is used up by it, as the result has α and no space.
    scene->cursor()->insertString(u"\\alpha");
    scene->cursor()->pasteText(u" ");
    EXPECT_EQ(documentText(), u"\u03B1");

    // Our type with nothing in it beside text: the text is pasted.
    scene->latexParser = nullptr;
    auto *mime = new QMimeData;
    // The native format is present but holds no bytes, so looking at the list of formats alone
    // would choose the wrong data.
    mime->setData(QString::fromLatin1(nativeDataMimeType), QByteArray());
    mime->setText(QStringLiteral("z"));
    QGuiApplication::clipboard()->setMimeData(mime);
    scene->paste();
    EXPECT_EQ(documentText(), u"\u03B1z");
}

// Feeds the reader data it must refuse. The scene is shared by all cases, so any trace left by one
// would also show in those after it.
TEST_F(NativeClipboardTest, HostileDataIsRefusedAndTheDocumentStaysAsItWas)
{
    scene->cursor()->insertString(u"keep\nme");
    const std::string before = documentBytes();
    // Deep nesting: phrases inside phrases far past the reader's depth limit.
    EquationModel::View deep;
    deep.set_view_type(EquationModel::ViewType_Text);
    // Each turn packs the view so far into a phrase and that into a new view, 300 levels in all.
    // Every level is well formed, so depth is the reason to refuse it.
    for (int i = 0; i < 300; ++i) {
        EquationModel::SubPhrase phrase;
        *phrase.add_child() = deep;
        EquationModel::View outer;
        outer.set_view_type(EquationModel::ViewType_SubPhrase);
        outer.mutable_content()->PackFrom(phrase);
        deep = outer;
    }
    const std::string deepBytes = deep.SerializeAsString();
    // The byte arrays are given with their lengths, because the data may contain zero bytes. The
    // truncated case ends halfway through the nested data, where the lengths written at the front
    // promise more than follows.
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"malformed", QByteArray("\xff\xff\xff\x0f garbage", 13)},
        {"deep", QByteArray(deepBytes.data(), qsizetype(deepBytes.size()))},
        {"truncated", QByteArray(deepBytes.data(), qsizetype(deepBytes.size() / 2))},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal must be reported as false, and the document compared by its bytes, which
        // also shows changes that the text alone would hide.
        EXPECT_FALSE(scene->cursor()->pasteNativeData(c.bytes.toStdString()));
        EXPECT_EQ(documentBytes(), before);
    }
}

} // namespace
