#include "mainwindow/RecognisedTextLatex.h"
#include "render/LatexRenderBridge.h"
#include "tex/engine/TeXRender.h"
#include "ui/tests/TestApplication.h"

#include <gtest/gtest.h>

TEST(RecognisedTextLatexTest, KeepsSpacesAndEscapesSpecials)
{
    const struct {
        const char *text;
        const char *latex;
    } cases[] = {
        {"The quick fox", "\\text{The quick fox}"},
        {"50% of $x & y_1 #2", "\\text{50\\% of \\$x \\& y\\_1 \\#2}"},
        {"a\\b {c} x^2 ~", "\\text{a$\\backslash$b \\{c\\} x\\textasciicircum{}2 \\textasciitilde{}}"},
        {"first line\r\n\nsecond", "\\text{first line} \\\\\n\\text{second}"},
        {"  \n ", ""},
        {"中文 识别", "\\text{中文 识别}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recognisedTextAsLatex(QString::fromUtf8(c.text)).toStdString(), c.latex) << c.text;
}

// What the escapes ask for must reach the preview: a command the engine does
// not know is dropped without a word, and the character with it.
TEST(RecognisedTextLatexTest, EscapedCharactersKeepTheirPlaceInThePreview)
{
    testApplication();
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    const auto width = [&](const char *text) {
        std::string error;
        const auto formula = bridge.render(recognisedTextAsLatex(QString::fromUtf8(text)).toStdString(), {}, error);
        return formula ? formula->getWidth() : -1.0;
    };
    const double plain = width("ab");
    ASSERT_GT(plain, 0);
    for (const char *text : {"a\\b", "a{b", "a$b", "a%b", "a_b"}) {
        SCOPED_TRACE(text);
        EXPECT_GT(width(text), plain);
    }
}

TEST(RecognisedTextLatexTest, AControlWordAtTheEndKeepsTheNextLetterApart)
{
    const struct {
        const char *latex;
        const char *inserted;
    } cases[] = {
        {"\\times", "\\times "},
        {"x\\leq\\alpha", "x\\leq\\alpha "},
        {"\\alpha ", "\\alpha "},
        {"\\frac{1}{2}", "\\frac{1}{2}"},
        {"\\{", "\\{"},
        {"a\\\\b", "a\\\\b"},
        {"\\\\\\beta", "\\\\\\beta "},
        {"x", "x"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recognisedLatexForInsertion(QString::fromUtf8(c.latex)).toStdString(), c.inserted) << c.latex;
}
