/*
 * Tests how recognised text and formulas are turned into LaTeX that can be inserted.
 * recognisedTextAsLatex() is checked in three stages: the exact string it gives, the width the
 * preview engine lays out for it, and the text of a PDF compiled from it.
 * recognisedLatexForInsertion() is checked by string alone. The PDF test changes shared client
 * settings and the alert runner, and puts both back at its end.
 */
#include "mainwindow/RecognisedTextLatex.h"
#include "cmake/TqQtWait.h"
#include "render/LatexRenderBridge.h"
#include "services/TarvequilloWexelClient.h"
#include "tex/engine/TeXRender.h"
#include "tools/wexel/testing/TexSandboxGuard.h"
#include "tools/wexel/testing/WexelStandIn.h"
#include "ui/AlertDialogRunner.h"
#include "ui/tests/TestApplication.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QPdfDocument>
#include <QPushButton>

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
        {"a<b|c>d", "\\text{a$<$b$|$c$>$d}"},
        {"first line\r\n\nsecond", "\\text{first line} \\\\\n\\text{second}"},
        {"  \n ", ""},
        {"中文 识别", "\\text{中文 识别}"},
    };
    // Each non-blank line gets its own \text group, joined by a LaTeX line break. In "first
    // line\r\n\nsecond" the carriage return and the empty line vanish, leaving two groups and one
    // break; blank input gives an empty string, not an empty group.
    for (const auto &c : cases)
        EXPECT_EQ(recognisedTextAsLatex(QString::fromUtf8(c.text)).toStdString(), c.latex) << c.text;
}

// What the escapes ask for must reach the preview: a command the engine does
// not know is dropped without a word, and the character with it.
TEST(RecognisedTextLatexTest, EscapedCharactersKeepTheirPlaceInThePreview)
{
    testApplication();
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    // Returns -1 when rendering fails, so a failure can never pass for a wide formula in the
    // comparisons below.
    const auto width = [&](const char *text) {
        std::string error;
        const auto formula = bridge.render(recognisedTextAsLatex(QString::fromUtf8(text)).toStdString(), {}, error);
        return formula ? formula->getWidth() : -1.0;
    };
    const double plain = width("ab");
    ASSERT_GT(plain, 0);
    for (const char *text : {"a\\b", "a{b", "a$b", "a%b", "a_b"}) {
        SCOPED_TRACE(text);
        // Each text is "ab" with one character put between the letters. If the engine dropped that
        // character, the width would equal the plain one, so it must be strictly greater.
        EXPECT_GT(width(text), plain);
    }
}

// The LaTeX engine page compiles what the preview draws: under pdflatex's
// default text font <, > and | came out as ¡, ¿ and an em dash.
TEST(RecognisedTextLatexTest, PdfLaTeXPrintsTheRecognisedCharacters)
{
    testApplication();
    TQ_REQUIRE_TEX_SANDBOX();
    // settings() gives access to shared state, so a copy is kept to restore after the panel is
    // gone.
    const TarvequilloWexelClient::Settings saved = TarvequilloWexelClient::settings();
    TarvequilloWexelClient::settings().startCompanion = false;
    WexelStandIn standIn;
    ASSERT_NE(standIn.port, 0);
    TarvequilloWexelClient::settings().port = standIn.port;
    int alerts = 0;
    // Counts alerts instead of running them, since a modal dialog would wait for an answer nobody
    // gives.
    setAlertDialogRunner([&](QDialog &) {
        ++alerts;
        return 0;
    });
    {
        LaTeXEnginePanel panel;
        panel.show();
        const QList<QComboBox *> combos =
            panel.findChild<QFrame *>(QStringLiteral("latexEngineToolBar"))->findChildren<QComboBox *>();
        combos.at(0)->setCurrentIndex(1); // Local Server
        combos.at(1)->setCurrentIndex(1); // PdfLaTeX
        panel.insertLatex(recognisedTextAsLatex(QStringLiteral("if a<b|c>d")));
        auto *render = panel.findChild<QPushButton *>(QStringLiteral("latexEngineRenderButton"));
        render->click();
        // The button is enabled again when the render has ended, which makes it the sign of
        // completion here.
        TQ_TRY_VERIFY_WITH_TIMEOUT(render->isEnabled(), 120000);
        EXPECT_EQ(alerts, 0);
        QByteArray pdf = panel.renderedOutput();
        // QBuffer works on the byte array it is given and the document reads from the buffer, so
        // both are named locals that outlive the document.
        QBuffer buffer(&pdf);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
        const QString text = document.getAllText(0).text();
        // Proves that text was extracted at all; on an empty page the checks for wrong characters
        // would pass without meaning.
        EXPECT_TRUE(text.contains(QStringLiteral("if"))) << text.toStdString();
        for (const QString &wrong : {QStringLiteral("¡"), QStringLiteral("¿"), QStringLiteral("—")})
            EXPECT_FALSE(text.contains(wrong)) << text.toStdString();
    }
    setAlertDialogRunner({});
    TarvequilloWexelClient::settings() = saved;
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
    // A space is added just when the text ends in a control word, as "\times" followed by "x"
    // would read as "\timesx". "a\\b" ends in a line break and a letter and stays as it is, while
    // "\\\beta" is a line break followed by \beta and gets the space.
    for (const auto &c : cases)
        EXPECT_EQ(recognisedLatexForInsertion(QString::fromUtf8(c.latex)).toStdString(), c.inserted) << c.latex;
}
