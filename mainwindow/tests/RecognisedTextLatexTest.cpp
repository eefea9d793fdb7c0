#include "mainwindow/RecognisedTextLatex.h"

#include <gtest/gtest.h>

TEST(RecognisedTextLatexTest, KeepsSpacesAndEscapesSpecials)
{
    const struct {
        const char *text;
        const char *latex;
    } cases[] = {
        {"The quick fox", "\\text{The quick fox}"},
        {"50% of $x & y_1 #2", "\\text{50\\% of \\$x \\& y\\_1 \\#2}"},
        {"a\\b {c} x^2 ~", "\\text{a\\textbackslash{}b \\{c\\} x\\textasciicircum{}2 \\textasciitilde{}}"},
        {"first line\r\n\nsecond", "\\text{first line} \\\\\n\\text{second}"},
        {"  \n ", ""},
        {"中文 识别", "\\text{中文 识别}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recognisedTextAsLatex(QString::fromUtf8(c.text)).toStdString(), c.latex) << c.text;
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
