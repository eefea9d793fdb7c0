/*
 * Checks the spaces put around inserted LaTeX, so that a control word and a letter meeting at
 * either end do not fuse into another command.
 */
#include "workspace/LaTeXInsertion.h"

#include <gtest/gtest.h>

TEST(LaTeXInsertion, AControlWordAndALetterMeetingAtASeamGetASpace)
{
    // The last column is the inserted text alone, without its neighbours. Between \alpha and c,
    // b\gamma meets letters at both seams and becomes " b\gamma ". Empty text stays empty, even
    // between \alpha and x.
    const struct {
        const char *before, *text, *after, *inserted;
    } cases[] = {
        {"\\alpha", "x^2", "", " x^2"},
        {"a+\\cdot", "H_{c}", "", " H_{c}"},
        {"", "\\beta", "y", "\\beta "},
        {"\\alpha", "\\beta", "y", "\\beta "},
        {"\\alpha", "b\\gamma", "c", " b\\gamma "},
        // Nothing joins: a control symbol, an escaped backslash, a digit, a space, a brace.
        {"\\,", "x", "", "x"},
        {"a\\\\", "b", "", "b"},
        {"\\\\\\\\", "b", "", "b"},
        {"\\alpha", "2", "", "2"},
        {"\\alpha ", "x", "", "x"},
        {"\\frac{1}{2}", "x", "", "x"},
        {"\\beta", "\\gamma", "", "\\gamma"},
        {"x", "\\beta", "2", "\\beta"},
        {"\\alpha", "\\beta ", "x", "\\beta "},
        {"\\alpha", "", "x", ""},
        // XeLaTeX reads any letter into the command's name.
        {"\\alpha", "é", "", " é"},
        {"\\beta", "中", "", " 中"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(insertionKeepingCommandsApart(QString::fromUtf8(c.before), QString::fromUtf8(c.text),
                                                QString::fromUtf8(c.after))
                      .toStdString(),
                  c.inserted)
            << c.before << " | " << c.text << " | " << c.after;
}
