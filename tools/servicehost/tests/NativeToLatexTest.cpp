#include "ConstructSamples.h"
#include "NativeFixtures.h"
#include "NativeShape.h"
#include "tools/servicehost/LatexToNative.h"
#include "tools/servicehost/NativeFormulaWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

using namespace fixtures;

std::string latexOf(const View &document)
{
    std::string out, error;
    EXPECT_TRUE(writeNativeFormula(document, FormulaLanguage::Latex, out, error)) << error;
    return out;
}

// Every construct kind between "x" and "y"; slots hold a, b, c... in field order.
const std::map<ViewType, std::string> kExpectedLatex = {
    {ViewType_Placeholder, R"(x{}y)"},
    {ViewType_Accent, R"(x\widehat{a}y)"},
    {ViewType_OverLine, R"(x\overline{a}y)"},
    {ViewType_UnderLine, R"(x\underline{a}y)"},
    {ViewType_OverBrace, R"(x\overbrace{a}y)"},
    {ViewType_UnderBrace, R"(x\underbrace{a}y)"},
    {ViewType_Character, R"(x\sum y)"},
    {ViewType_CharacterWithSub, R"(x\sum_{a}y)"},
    {ViewType_CharacterWithSubAndSuper, R"(x\sum_{a}^{b}y)"},
    {ViewType_Binomial, R"(x\binom{a}{b}y)"},
    {ViewType_LimitStack, R"(x\underset{b}{a}y)"},
    {ViewType_Cases, R"(x\begin{cases} a & b \\ c & d \end{cases}y)"},
    {ViewType_Fraction, R"(x\frac{a}{b}y)"},
    {ViewType_SkewedFraction, R"(x{a}/{b}y)"},
    {ViewType_AboveStack, R"(x\xrightarrow{a}y)"},
    {ViewType_BelowStack, R"(x\xrightarrow[a]{}y)"},
    {ViewType_DualStack, R"(x\xrightarrow[b]{a}y)"},
    {ViewType_Group, R"(x\left( a \right)y)"},
    {ViewType_LeftSingleGroup, R"(x\left[ a \right.y)"},
    {ViewType_RightSingleGroup, R"(x\left. a \right\rangle y)"},
    {ViewType_Integral, R"(x\int{a}y)"},
    {ViewType_IntegralWithSub, R"(x\int_{a}{b}y)"},
    {ViewType_IntegralWithSubAndSuper, R"(x\int_{a}^{b}{c}y)"},
    {ViewType_Limit, R"(x\lim_{a \to b}y)"},
    {ViewType_Matrix, R"(x\begin{bmatrix} a & b \\ c & d \end{bmatrix}y)"},
    {ViewType_Padding, R"(x\hspace{6.00pt}y)"},
    {ViewType_SquareRoot, R"(x\sqrt{a}y)"},
    {ViewType_ScriptedRoot, R"(x\sqrt[b]{a}y)"},
    {ViewType_Superscript, R"(x^{a}y)"},
    {ViewType_Subscript, R"(x_{a}y)"},
    {ViewType_Dualscript, R"(x_{a}^{b}y)"},
    {ViewType_UnderscriptedWord, R"(x\mathop{\mathrm{lim}}\limits_{a}y)"},
    {ViewType_Pile, R"(x\begin{gathered} a \\ b \end{gathered}y)"},
    {ViewType_Interval, R"(x\left( a \right]y)"},
    {ViewType_SingleArrowWithUpSlot, R"(x\xrightarrow{a}y)"},
    {ViewType_SingleArrowWithBottomSlot, R"(x\xrightarrow[a]{}y)"},
    {ViewType_SingleArrowWithUpAndBottomSlot, R"(x\xrightarrow[b]{a}y)"},
    {ViewType_DoubleArrowWithUpSlot, R"(x\mathrel{\overset{a}{\rightleftarrows}}y)"},
    {ViewType_DoubleArrowWithBottomSlot, R"(x\mathrel{\underset{a}{\rightleftarrows}}y)"},
    {ViewType_DoubleArrowWithUpAndBottomSlot, R"(x\mathrel{\underset{b}{\overset{a}{\rightleftarrows}}}y)"},
    {ViewType_BigOperator, R"(x\sum{a}y)"},
    {ViewType_BigOperatorWithSub, R"(x\sum_{a}{b}y)"},
    {ViewType_BigOperatorWithSubAndSuper, R"(x\sum_{a}^{b}{c}y)"},
    {ViewType_IntegralStyleBigOperatorWithSub, R"(x\mathop{a}\nolimits_{b}y)"},
    {ViewType_IntegralStyleBigOperatorWithSuper, R"(x\mathop{a}\nolimits^{b}y)"},
    {ViewType_IntegralStyleBigOperatorWithSubAndSuper, R"(x\mathop{a}\nolimits_{b}^{c}y)"},
    {ViewType_SumStyleBigOperatorWithSub, R"(x\mathop{a}\limits_{b}y)"},
    {ViewType_SumStyleBigOperatorWithSuper, R"(x\mathop{a}\limits^{b}y)"},
    {ViewType_SumStyleBigOperatorWithSubAndSuper, R"(x\mathop{a}\limits_{b}^{c}y)"},
    {ViewType_LimitStyleStackWithSub, R"(x\underset{b}{a}y)"},
    {ViewType_LimitStyleStackWithSuper, R"(x\overset{b}{a}y)"},
    {ViewType_LimitStyleStackWithSubAndSuper, R"(x\underset{b}{\overset{c}{a}}y)"},
    {ViewType_HorizontalBrace, R"(x\overbrace{a}^{b}y)"},
    {ViewType_HorizontalBracket, R"(x\overset{b}{\overbracket{a}}y)"},
    // The quotient over the bar, not before the bracket as a divisor.
    {ViewType_LongDivision, R"(x{}\,\big)\overset{b}{\overline{a}}y)"},
    {ViewType_BraketNotation, R"(x\left\langle a \middle| b \right\rangle y)"},
    {ViewType_Vector, R"(x\overrightarrow{a}y)"},
    {ViewType_OverstrikeCrossOut, R"(x\cancel{a}y)"},
    {ViewType_Box, R"(x\boxed{a}y)"},
};

TEST(NativeToLatex, EveryConstructKind)
{
    const auto samples = constructSamples();
    ASSERT_EQ(samples.size(), kExpectedLatex.size());
    for (const ConstructSample &s : samples)
        EXPECT_EQ(latexOf(documentOf(*s.message)), kExpectedLatex.at(s.kind)) << ViewType_Name(s.kind);
}

// A bra or a ket has one angle and one bar, as the editor draws it.
TEST(NativeToLatex, ABraOrAKetHasOneAngle)
{
    BraketNotation bra, ket;
    *bra.mutable_leftslot() = slot("a");
    *ket.mutable_rightslot() = slot("b");
    EXPECT_EQ(latexOf(documentOf(bra)), "x\\left\\langle a \\right|y");
    EXPECT_EQ(latexOf(documentOf(ket)), "x\\left| b \\right\\rangle y");
}

View textWithMarks(const std::string &content, std::vector<EmbellishmentType> marks, const TextAttribute &a = attribute())
{
    Text t;
    TextFragment *f = t.add_fragmentlist();
    f->set_content(content);
    *f->mutable_attribute() = a;
    for (EmbellishmentType m : marks)
        f->add_embellishment()->set_type(m);
    return NativeData::packed(t);
}

TEST(NativeToLatex, FacesColoursAndMarks)
{
    const struct
    {
        View text;
        std::string latex;
    } cases[] = {
        {text("x2"), "x2"},
        {text("x", attribute(false, false)), "\\mathrm{x}"},
        {text("x", attribute(true, false)), "\\mathbf{x}"},
        {text("x", attribute(true, true)), "\\boldsymbol{x}"},
        // \mathbf would leave a small Greek letter as it is.
        {text("\u03B4\u0394", attribute(true, false)), "\\boldsymbol{\\delta }\\mathbf{\\Delta }"},
        {text("2", attribute(false, true)), "\\mathit{2}"},
        {text("ab+1", attribute(false, false)), "\\mathrm{ab}+1"},
        {text("x", attribute(false, true, 0xFF0000)),
         "\\definecolor{tqFF0000}{rgb}{1.00000,0.00196,0.00196}\\textcolor{tqFF0000}{x}"},
        {text("\u03B1\u2264\u221E"), "\\alpha \\leq \\infty "},
        {text("{}_%&#$\\@"), "\\{\\}\\_\\%\\&\\#\\$\\backslash \\@"},
        {textWithMarks("x", {overSingleDot}), "\\dot{x}"},
        {textWithMarks("f", {doublePrime}), "{f}''"},
        {textWithMarks("v", {overRightArrow, underBar}), "\\underline{\\overrightarrow{v}}"},
        {textWithMarks("y", {diagonalSlashThroughCharacter}, attribute(false, true, 0x0000FF)),
         "\\definecolor{tq0000FF}{rgb}{0.00196,0.00196,1.00000}\\textcolor{tq0000FF}{\\cancel{y}}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(latexOf(document({{c.text}})), c.latex);
}

// One text of fragments with their attributes.
View fragments(const std::vector<std::pair<std::string, TextAttribute>> &parts)
{
    Text t;
    for (const auto &[content, a] : parts) {
        TextFragment *f = t.add_fragmentlist();
        f->set_content(content);
        *f->mutable_attribute() = a;
    }
    return NativeData::packed(t);
}

// Text typed in the visual editor carries no font: letters are italic,
// digits and function names upright, as LaTeX sets them by itself.
View typed(const std::vector<std::string> &parts)
{
    TextAttribute a;
    a.set_fontsize(12);
    std::vector<std::pair<std::string, TextAttribute>> withAttribute;
    for (const std::string &p : parts)
        withAttribute.emplace_back(p, a);
    return fragments(withAttribute);
}

// The shortest LaTeX that typesets the same, spelled alike however the text
// was split into fragments.
TEST(NativeToLatex, TypedTextIsWrittenAsShortAsItTypesets)
{
    Superscript square;
    *square.mutable_child() = phrase({typed({"2"})});
    const TextAttribute upright = attribute(false, false), blue = attribute(false, true, 0x0000FF);
    const struct
    {
        View doc;
        std::string latex;
    } cases[] = {
        {document({{typed({"x"}), NativeData::packed(square), typed({"+1"})}}), "x^{2}+1"},
        {document({{typed({"x"}), NativeData::packed(square), typed({"+", "1"})}}), "x^{2}+1"},
        {document({{typed({"sin", "x+cosy"})}}), "\\sin x+\\cos y"},
        {document({{typed({"abs(t)+sinh2"})}}), "\\operatorname{abs}(t)+\\sinh 2"},
        {document({{typed({"\u0393\u03B1"})}}), "\\varGamma \\alpha "},
        {document({{fragments({{"ab", upright}, {"c", upright}})}}), "\\mathrm{abc}"},
        {document({{fragments({{"x", blue}, {"y", blue}})}}),
         "\\definecolor{tq0000FF}{rgb}{0.00196,0.00196,1.00000}\\textcolor{tq0000FF}{xy}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(latexOf(c.doc), c.latex);
}

// A word over its limit stays an operator with the limit beneath it, the
// limit a script size smaller, not a ruleless fraction of two small lines.
TEST(NativeToLatex, AWordOverItsLimitIsAnOperatorWithTheLimitBeneath)
{
    const auto stack = [](const View &word, const View &limit) {
        LimitStack m;
        *m.add_child() = phrase({word});
        *m.add_child() = phrase({limit});
        return latexOf(document({{typed({""}), NativeData::packed(m), typed({""})}}));
    };
    EXPECT_EQ(stack(typed({"max"}), typed({"x"})), "\\max\\limits_{x}");
    EXPECT_EQ(stack(typed({"limsup"}), typed({"n"})), "\\limsup\\limits_{n}");
    EXPECT_EQ(stack(fragments({{"max", attribute(true, false)}}), typed({"x"})), "\\underset{x}{\\mathbf{max}}");
    EXPECT_EQ(stack(typed({"\u03B1"}), typed({"i"})), "\\underset{i}{\\alpha }");
}

// The editor lets a typed space beside an operator take the room it sets
// there, so "x = y" looks like "x=y"; TeX sets that room itself, and the space
// is left out. Elsewhere a typed space stays a space.
TEST(NativeToLatex, TypedSpacesBesideOperatorsGiveWayToTheirRoom)
{
    TextAttribute script;
    script.set_fontsize(12);
    script.mutable_style()->mutable_size()->set_typesize(TypeSize_Subscript);
    const struct {
        View text;
        std::string latex;
    } alone[] = {
        {typed({"x = y"}), "x=y"},
        {typed({"a + b - c"}), "a+b-c"},
        {typed({"a, b"}), "a,b"},
        {typed({"x ", "= y"}), "x=y"},
        {typed({"a b"}), "a\\ b"},
        // Of two spaces one gives way.
        {typed({"x  = y"}), "x\\ =y"},
        // Nothing to set apart: an operator at the row's end, one that binds nothing.
        {typed({"x = "}), "x=\\ "},
        {typed({"+ b"}), "+\\ b"},
        // Scripts get no room, text with a font of its own neither.
        {text("x = y", script), "x\\ =\\ y"},
        {text("x = y", attribute()), "x\\ =\\ y"},
    };
    for (const auto &c : alone)
        EXPECT_EQ(latexOf(document({{c.text}})), c.latex);

    // A construct beside the text is an ordinary neighbour.
    LimitStack max;
    *max.add_child() = phrase({typed({"max"})});
    *max.add_child() = phrase({typed({"x"})});
    Limit lim;
    *lim.mutable_var() = phrase({typed({"x"})});
    *lim.mutable_to() = phrase({typed({"0"})});
    EXPECT_EQ(latexOf(document(
                  {{typed({""}), NativeData::packed(max), typed({"x = "}), NativeData::packed(lim), typed({" + 1"})}})),
              "\\max\\limits_{x}x=\\lim_{x \\to 0}+1");
}

TEST(NativeToLatex, PileAlignments)
{
    const auto pile = [](HorizontalAlignment alignment) {
        Pile p;
        p.set_horizontalalignment(alignment);
        *p.add_child() = slot("a=1.5");
        *p.add_child() = slot("bc<22.25");
        p.set_row_count(2);
        return latexOf(document({{text(""), NativeData::packed(p), text("")}}));
    };
    EXPECT_EQ(pile(Centered), "\\begin{gathered} a=1.5 \\\\ bc<22.25 \\end{gathered}");
    EXPECT_EQ(pile(LeftJustification), "\\begin{array}{l} a=1.5 \\\\ bc<22.25 \\end{array}");
    EXPECT_EQ(pile(RightJustification), "\\begin{array}{r} a=1.5 \\\\ bc<22.25 \\end{array}");
    EXPECT_EQ(pile(RelationalOperatorAlignment), "\\begin{aligned} a&=1.5 \\\\ bc&<22.25 \\end{aligned}");
    EXPECT_EQ(pile(DecimalPointAlignment), "\\begin{aligned} a=1&.5 \\\\ bc<22&.25 \\end{aligned}");
    // An anchor inside a group is not the row's anchor.
    Pile nested;
    nested.set_horizontalalignment(RelationalOperatorAlignment);
    Fraction f;
    *f.add_child() = slot("p=q");
    *f.add_child() = slot("r");
    *nested.add_child() = phrase({text(""), NativeData::packed(f), text("=s")});
    *nested.add_child() = slot("t");
    EXPECT_EQ(latexOf(document({{text(""), NativeData::packed(nested), text("")}})),
              "\\begin{aligned} \\frac{p=q}{r}&=s \\\\ t& \\end{aligned}");
    // Several lines of the document itself.
    EXPECT_EQ(latexOf(document({{text("a")}, {text("b")}}, LeftJustification)), "\\begin{array}{l} a \\\\ b \\end{array}");
}

// Kinds that LaTeX cannot tell apart from another kind, and what they come back as.
const std::map<ViewType, std::string> kNormalForms = {
    {ViewType_Placeholder, "xy"},
    {ViewType_Padding, "xy"},
    {ViewType_Character, "x BigOperator[y] "},
    {ViewType_CharacterWithSub, "x BigOperatorWithSub[a][y] "},
    {ViewType_CharacterWithSubAndSuper, "x BigOperatorWithSubAndSuper[a][b][y] "},
    {ViewType_SkewedFraction, "xa//by"},
    {ViewType_AboveStack, "x SingleArrowWithUpAndBottomSlot[a][] y"},
    {ViewType_BelowStack, "x SingleArrowWithUpAndBottomSlot[][a] y"},
    {ViewType_DualStack, "x SingleArrowWithUpAndBottomSlot[a][b] y"},
    {ViewType_SingleArrowWithUpSlot, "x SingleArrowWithUpAndBottomSlot[a][] y"},
    {ViewType_SingleArrowWithBottomSlot, "x SingleArrowWithUpAndBottomSlot[][a] y"},
    {ViewType_Limit, "x UnderscriptedWord[a\u2192/b] y"},
    {ViewType_LimitStack, "x LimitStyleStackWithSub[a][b] y"},
    {ViewType_DoubleArrowWithUpSlot, "x LimitStyleStackWithSuper[\u21C4/][a] y"},
    {ViewType_DoubleArrowWithBottomSlot, "x LimitStyleStackWithSub[\u21C4/][a] y"},
    {ViewType_DoubleArrowWithUpAndBottomSlot, "x LimitStyleStackWithSubAndSuper[\u21C4/][b][a] y"},
    {ViewType_HorizontalBracket, "x LimitStyleStackWithSuper[a][b] y"},
    {ViewType_LongDivision, "x Padding )/ LimitStyleStackWithSuper[ OverLine[a] ][b] y"},
};

TEST(NativeToLatex, RoundTripThroughTheParser)
{
    for (const ConstructSample &s : constructSamples()) {
        const View doc = documentOf(*s.message);
        LatexToNativeResult back;
        std::string error;
        ASSERT_TRUE(latexToNative(latexOf(doc), attribute(), back, error)) << ViewType_Name(s.kind) << error;
        EXPECT_TRUE(back.skipped.empty()) << ViewType_Name(s.kind);
        const auto normal = kNormalForms.find(s.kind);
        EXPECT_EQ(shapeOfRoot(back.view), normal == kNormalForms.end() ? shapeOfRoot(doc) : normal->second)
            << ViewType_Name(s.kind);
    }
    // Faces and colours survive, nested three deep.
    Fraction inner;
    *inner.add_child() = phrase({text("p", attribute(true, false)), });
    *inner.add_child() = phrase({text("q", attribute(false, false, 0x00AA00))});
    SquareRoot root;
    *root.mutable_child() = phrase({text("r", attribute(true, true)), NativeData::packed(inner), text("2")});
    Superscript power;
    *power.mutable_child() = phrase({text(""), NativeData::packed(root), text("")});
    const View doc = document({{text("x", attribute(false, true, 0x1020F0)), NativeData::packed(power), text("=1")}});
    LatexToNativeResult back;
    std::string error;
    ASSERT_TRUE(latexToNative(latexOf(doc), attribute(), back, error)) << error;
    EXPECT_EQ(shapeOfRoot(back.view), shapeOfRoot(doc));
}

// The program in a scratch folder with the given packages; the log when it fails.
QString compileCorpus(const QString &program, const QByteArray &packages, const QStringList &formulas)
{
    QTemporaryDir dir;
    QFile tex(dir.filePath(QStringLiteral("corpus.tex")));
    if (!tex.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write");
    tex.write("\\documentclass{article}\n" + packages + "\\begin{document}\n");
    for (const QString &f : formulas)
        tex.write("\\[" + f.toUtf8() + "\\]\n");
    tex.write("\\end{document}\n");
    tex.close();
    QProcess latex;
    latex.setWorkingDirectory(dir.path());
    latex.start(program, {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
                          QStringLiteral("-no-shell-escape"), QStringLiteral("corpus.tex")});
    if (!latex.waitForFinished(240000) || latex.exitCode() != 0)
        return QString::fromUtf8(latex.readAllStandardOutput().right(3000));
    // A character the fonts lack is only logged.
    QFile log(dir.filePath(QStringLiteral("corpus.log")));
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        if (const qsizetype at = text.indexOf("Missing character"); at >= 0)
            return QString::fromUtf8(text.mid(at, 200));
    }
    return QFile::exists(dir.filePath(QStringLiteral("corpus.pdf"))) ? QString() : QStringLiteral("no PDF");
}

// Every construct kind, all marks, the five alignments, faces and colours.
QStringList constructCorpus()
{
    QStringList corpus;
    for (const ConstructSample &s : constructSamples())
        corpus << QString::fromStdString(latexOf(documentOf(*s.message)));
    for (int mark = 0; mark <= 35; ++mark)
        corpus << QString::fromStdString(latexOf(document({{textWithMarks("x", {EmbellishmentType(mark)})}})));
    for (HorizontalAlignment a : {Centered, LeftJustification, RightJustification, RelationalOperatorAlignment,
                                  DecimalPointAlignment})
        corpus << QString::fromStdString(latexOf(document({{text("a=1.5")}, {text("bc<2.25")}, {text("d")}}, a)));
    corpus << QString::fromStdString(
        latexOf(document({{text("x", attribute(true, false, 0xFF8000)), text("\u03B1\u2264{}%", attribute(false, false))}})));
    corpus << QString::fromStdString(latexOf(document({{typed({"abs(t)+sinh2x-\u0393+lcm"})}})));
    LimitStack max;
    *max.add_child() = phrase({typed({"max"})});
    *max.add_child() = phrase({typed({"x"})});
    corpus << QString::fromStdString(latexOf(document({{typed({""}), NativeData::packed(max), typed({" = 1"})}})));
    return corpus;
}

TEST(NativeToLatex, CorpusCompilesWithPdflatex)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty())
        GTEST_SKIP() << "pdflatex is not installed";
    EXPECT_EQ(compileCorpus(QStringLiteral("pdflatex"), "\\usepackage{amsmath,amssymb,mathtools,xcolor,cancel}\n",
                            constructCorpus()),
              QString());
}

// The blackboard, script and Fraktur letters the reader makes of \mathbb,
// \mathcal and \mathfrak are written as those commands, and read back as the
// same letters; Greek capitals that look Latin are the Latin letters.
TEST(NativeToLatex, AlphabetLettersAreWrittenAsTheirCommands)
{
    const struct {
        std::string typed;
        std::string latex;
        std::string readBack; // the shape the reader makes of the LaTeX; empty for none
    } cases[] = {
        {"\u211D\U0001D538", "\\mathbb{R}\\mathbb{A}", "\u211D\U0001D538/"},
        {"\U0001D49C\u212C", "\\mathcal{A}\\mathcal{B}", "\U0001D49C\u212C/"},
        {"\U0001D504\U0001D524\u212D", "\\mathfrak{A}\\mathfrak{g}\\mathfrak{C}", "\U0001D504\U0001D524\u212D/"},
        {"\U0001D4D0\U0001D56C", "\\boldsymbol{\\mathcal{A}}\\boldsymbol{\\mathfrak{A}}", "\U0001D4D0\U0001D56C/"},
        {"\U0001D400\U0001D434\U0001D5A0\U0001D670\U0001D7CF", "\\mathbf{A}A\\mathsf{A}\\mathtt{A}\\mathbf{1}", ""},
        {"\U0001D6AA\U0001D6FC\U0001D6E4", "\\mathbf{\\Gamma }\\alpha \\varGamma ", ""},
        {"\u0391\u03A1\u03BF", "APo", ""},
    };
    for (const auto &c : cases) {
        const std::string latex = latexOf(document({{typed({c.typed})}}));
        EXPECT_EQ(latex, c.latex);
        if (c.readBack.empty())
            continue;
        LatexToNativeResult back;
        std::string error;
        ASSERT_TRUE(latexToNative(latex, attribute(), back, error)) << latex << error;
        EXPECT_EQ(shapeOfRoot(back.view), c.readBack) << latex;
    }
    // The blackboard face has no bold: \boldsymbol leaves it as it is.
    EXPECT_EQ(latexOf(document({{text("\u211D", attribute(true, false))}})), "\\boldsymbol{\\mathbb{R}}");
}

// Characters without a LaTeX command, inside the BMP or beyond it, are written
// as they are (in Office MathML too); xelatex with unicode-math typesets them,
// beside the whole corpus.
TEST(NativeToLatex, CharactersWithoutACommandCompileWithXelatex)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xelatex")).isEmpty())
        GTEST_SKIP() << "xelatex is not installed";
    QStringList corpus = constructCorpus();
    // Vector cross, between, ring in equal, amalgamation, diameter, white
    // rectangle, double-struck zero.
    for (const char *c : {"\u2A2F", "\u226C", "\u2256", "\u2A3F", "\u2300", "\u25AD", "\U0001D7D8"}) {
        const std::string latex = latexOf(document({{text(std::string("a") + c + "b")}}));
        EXPECT_NE(latex.find(c), std::string::npos) << latex << " writes a command for " << c << " ("
                                                    << QByteArray::fromStdString(latex).toHex().constData() << ")";
        corpus << QString::fromStdString(latex);
        std::string omml, error;
        ASSERT_TRUE(writeNativeFormula(document({{text(std::string("a") + c + "b")}}), FormulaLanguage::Omml, omml, error));
        EXPECT_NE(omml.find(c), std::string::npos) << omml;
        // Bold, upright and coloured as well.
        corpus << QString::fromStdString(latexOf(document({{text(c, attribute(true, false, 0x2040C0))}})));
    }
    const QString log = compileCorpus(QStringLiteral("xelatex"),
                                      "\\usepackage{amsmath,mathtools,xcolor,cancel}\n\\usepackage{unicode-math}\n", corpus);
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log);
}

}  // namespace
