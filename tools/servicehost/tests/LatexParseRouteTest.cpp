/*
 * Tests the way from pasted LaTeX to native data at three levels: the converter alone, the reply
 * function that wraps it, and the length-prefixed request that carries the LaTeX and its text
 * attribute. The converter tests compare a compact text form of the resulting tree, which makes
 * the tables readable and covers structure and letter faces at once. The request tests work on raw
 * bytes, including damaged ones. The last test runs the palette's snippets through both the
 * converter and the reply function.
 */
#include "TqTestPaths.h"

#include "NativeFixtures.h"
#include "NativeShape.h"
#include "proto/NativeDataReader.h"
#include "tools/servicehost/ConversionRoutes.h"
#include "tools/servicehost/LatexParseRequest.h"
#include "tools/servicehost/LatexToNative.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace fixtures;

// A refused formula comes back as "error: ..." in place of a shape, so the caller's comparison
// fails and shows the reason. Anything the converter skipped is a failure too, even when the shape
// would match.
std::string parsedShape(const std::string &latex)
{
    LatexToNativeResult result;
    std::string error;
    if (!latexToNative(latex, attribute(), result, error))
        return "error: " + error;
    EXPECT_TRUE(result.skipped.empty()) << latex << (result.skipped.empty() ? "" : result.skipped.front());
    return shapeOfRoot(result.view);
}

TEST(LatexParseRoute, ElementsBecomeConstructs)
{
    // How far an operand reaches shows in the sums: in \sum_{k=1}^{n} k^{2}+1 the k with its
    // script goes into the operator, while +1 stays outside. With \sum_i\sum_j the second operator
    // becomes the operand of the first.
    const struct
    {
        const char *latex;
        const char *shape;
    } cases[] = {
        {R"(\frac{a}{b}+\sqrt{x})", " Fraction[a][b] +/ SquareRoot[x] "},
        {R"(x^{2}_{i}y)", "x Dualscript[i][2/] y"},
        {R"(\mathbf{v}\mathrm{d}\mathit{2}\boldsymbol{w})", "v*/d/2w*"},
        {R"(\mathbb{R}\mathbb{x})", "\u211D/x"},
        // Primes are scripts; \mapsto, \doteq and \copyright are built of parts.
        {R"(f'(x)+g''\mapsto\doteq\copyright)",
         "f Superscript[\u2032/] (/x)+/g Superscript[\u2032\u2032/] \u21A6/ LimitStyleStackWithSuper[=/][./] \u00A9/"},
        {R"({\color{red}a}\textcolor{#00FF00}{b})", "a#FF0000b#00FF00"},
        {R"(a\\b)", "{a}{b}"},
        // Large operators take the group after them as their operand.
        {R"(\sum_{k=1}^{n} k^{2}+1)", " BigOperatorWithSubAndSuper[k=1/][n][k Superscript[2/] ] +1/"},
        {R"(\int_0^1 (x+1)\,dx)", " IntegralWithSubAndSuper[0/][1/][(/x+1)/]  Padding dx"},
        {R"(\sum_i\sum_j a_{ij}=\oint\iint{c}d)",
         " BigOperatorWithSub[i][ BigOperatorWithSub[j][a Subscript[ij] ] ] =/ Integral[ Integral[c] ] d"},
        {R"(\left(a\right]\left\{b\right.\left.c\right|)", " Interval[a]  LeftSingleGroup[b]  RightSingleGroup[c] "},
        {R"(\binom{n}{k}\begin{pmatrix}1&2\end{pmatrix}\begin{vmatrix}a\end{vmatrix})",
         " Binomial[n][k]  Matrix[1/][2/]  Matrix[a] "},
        {R"(\begin{cases}1&x>0\\0&x\le0\end{cases})", " Cases[1/][x>0/][0/][x\u22640/] "},
        {R"(\hat{a}\vec{b}\overline{c}\underline{d}\overbrace{e}^{f}\underbrace{g})",
         " Accent[a]  Accent[b]  OverLine[c]  UnderLine[d]  HorizontalBrace[e][f]  UnderBrace[g] "},
        {R"(\accentset{*}{x}\accent{\hat}{y})", " LimitStyleStackWithSuper[x][*/]  Accent[y] "},
        {R"(\cancel{a}\boxed{b}\xrightarrow[u]{o}\overrightarrow{v})",
         " OverstrikeCrossOut[a]  Box[b]  SingleArrowWithUpAndBottomSlot[o][u]  Vector[v] "},
        {R"(\lim_{x\to0}\sin x\alpha\not\in)", " UnderscriptedWord[x\u21920/] sin/x\u03B1\u2209/"},
        {R"(\begin{gathered}a\\b\end{gathered})", " Pile[a][b] "},
        {R"(a\cdots b\ldots c\dots)", "a\u22EF/b\u2026/c\u2026/"},
        {R"(\operatorname{abs}(t)+\sinh 2\varGamma\Gamma)", "abs(/t)+sinh2/\u0393\u0393/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsedShape(c.latex), c.shape) << c.latex;
}

// Whether the first large operator of the LaTeX sets its limits over and
// under it (the editor takes an absent flag as beside it).
std::optional<bool> firstSumStyle(const std::string &latex)
{
    // No value is returned both for a refused formula and for one without a large operator. Either
    // way the comparison with an expected true or false fails.
    LatexToNativeResult result;
    std::string error;
    if (!latexToNative(latex, attribute(), result, error))
        return std::nullopt;
    // The root is either a list of lines, whose children are joined in order, or a single phrase.
    // Only this top level is searched, so an operator inside another construct's slot is not
    // found.
    std::vector<EquationModel::View> views;
    if (result.view.view_type() == EquationModel::ViewType_LineList) {
        EquationModel::LineList lines;
        NativeData::unpack(result.view, &lines);
        for (const auto &line : lines.line())
            views.insert(views.end(), line.child().begin(), line.child().end());
    } else {
        EquationModel::SubPhrase phrase;
        NativeData::unpack(result.view, &phrase);
        views.assign(phrase.child().begin(), phrase.child().end());
    }
    for (const EquationModel::View &v : views)
        if (auto m = NativeData::unpack(v)) {
            // A large operator is recognised by having this field at all; other constructs are
            // passed over. An operator with the field unset gives false, not an empty result.
            if (const auto *f = m->GetDescriptor()->FindFieldByName("useSumStyle"))
                return m->GetReflection()->HasField(*m, f) && m->GetReflection()->GetBool(*m, f);
        }
    return std::nullopt;
}

// A pasted sum shows its limits where pdflatex sets them in a displayed
// formula, so that it copies back as it came.
TEST(LatexParseRoute, LargeOperatorsPlaceTheirLimitsAsLatexDoes)
{
    // The rows cover both defaults and both overrides: a sum has its limits over and under unless
    // \nolimits follows, an integral has them beside it unless \limits follows.
    const struct
    {
        const char *latex;
        bool sumStyle;
    } cases[] = {
        {R"(\sum_{k=1}^{n} k)", true},
        {R"(\prod x)", true},
        {R"(\bigcup_{i} A_i)", true},
        {R"(\sum\nolimits_{k} k)", false},
        {R"(\int_0^1 x\,dx)", false},
        {R"(\oint_C f)", false},
        {R"(\int\limits_0^1 x)", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstSumStyle(c.latex), std::optional<bool>(c.sumStyle)) << c.latex;
}

// As the engine sets them: a math alphabet (\mathbf, \mathit, \mathrm,
// \mathsf, \mathtt, \mathbb, \mathcal ...) changes only the letters, digits
// and capital Greek, the symbols under it keep the face from outside it, and
// an alphabet replaces the one around it; \boldsymbol and text make every
// character bold.
TEST(LatexParseRoute, MathAlphabetsLeaveSymbolsInTheirFace)
{
    const struct {
        const char *latex;
        const char *shape;
    } cases[] = {
        {R"(\mathbf{v+\delta})", "v*/+/\u03B4"},
        {R"(\mathbf{x1\Gamma})", "x1\u0393*/"},
        {R"(\mathbf{\alpha=(y)}\mathbf{1\ldots n})", "\u03B1=(/y*/)/1*/\u2026/n*/"},
        {R"({\bf \delta+x}\mathbf{\varGamma})", "\u03B4+/x*/\u0393"},
        {R"(\mathrm{\mathbf{\delta}}\mathbf{\mathit{x}\lambda})", "\u03B4x\u03BB"},
        {R"(\mathit{1+\Gamma}\mathit{(\delta)})", "1+/\u0393(/\u03B4)/"},
        {R"(\mathsf{x=\delta}\mathtt{\Gamma1(y)})", "x=/\u03B4\u03931(y)/"},
        {R"(\mathrm{d\delta\Gamma+})", "d/\u03B4\u0393+/"},
        {R"(\mathbf{\mathsf{x}}\boldsymbol{\mathtt{y}}\mathsf{\boldsymbol{z}})", "x/y*/z*"},
        {R"({\it a\delta+}\textit{a+b})", "a\u03B4+/a+b"},
        {R"(\boldsymbol{\delta+x})", "\u03B4*+*/x*"},
        {R"(\mathbf{\boldsymbol{+}}{\color{red}\mathbf{a+}})", "+*/a*/#FF0000+/#FF0000"},
        {R"(\textbf{a-b})", "a-b*/"},
        // \mathbb and \mathcal are alphabets as well; the blackboard face has
        // no bold.
        {R"(\mathbf{\mathbb{R}}\boldsymbol{\mathbb{R}+})", "\u211D\u211D/+*/"},
        {R"(\mathbf{\mathcal{A}+}\mathbb{\mathbf{R}})", "\U0001D49C+/R*/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsedShape(c.latex), c.shape) << c.latex;
}

// The editor has no blackboard, script or Fraktur face: the letters these
// alphabets change are the math font's own characters, and what they leave
// alone (small letters and digits under \mathbb, \mathcal, \mathscr) is
// drawn as it is outside them, as the engine draws it.
TEST(LatexParseRoute, BlackboardScriptAndFrakturLettersAreCharactersOfTheirOwn)
{
    // The expected code points are not one consecutive run. Unicode has \mathbb{A} at U+1D538 but
    // \mathbb{Z} at U+2124, since some letters were already encoded among the letterlike symbols;
    // B in script and R in Fraktur are such cases too. Bold script has characters of its own, so
    // U+1D4D0 appears without a star.
    const struct {
        const char *latex;
        const char *shape;
    } cases[] = {
        {R"(\mathbb{x1\alpha}\mathds{N}\mathbb{AZ})", "x1/\u03B1\u2115\U0001D538\u2124/"},
        {R"(\mathcal{A}\mathscr{B}\mathcal{x2})", "\U0001D49C\u212C/x2/"},
        {R"(\mathfrak{Ag}\mathfrak{R}\mathfrak{1})", "\U0001D504\U0001D524\u211C1/"},
        // Bold script and Fraktur under \boldsymbol, not under \mathbf.
        {R"(\boldsymbol{\mathcal{A}\mathfrak{g}}\mathbf{\mathcal{A}})", "\U0001D4D0\U0001D58C\U0001D49C/"},
        {R"(\boldsymbol{\mathcal{x}})", "x*"},
        {R"(\mathcal{\mathbf{A}}\mathrm{\mathbb{x}})", "A*/x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsedShape(c.latex), c.shape) << c.latex;
}

// Follows the attribute sent with a request into the reply: the size of 20 must turn up on the
// text and on the script construct, but not on the phrase inside the script's slot.
TEST(LatexParseRoute, TextsTakeTheRequestAttributeAndSlotsNone)
{
    TextAttribute request = attribute();
    request.mutable_style()->mutable_size()->set_typesize(TypeSize_Full);
    request.set_fontsize(20);
    const HttpReply reply =
        ConversionRoutes::latexParseReply(QByteArray::fromStdString(latexParseRequest("x^{2}", request)));
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    View root;
    ASSERT_TRUE(NativeData::parseNativeData(std::string_view(reply.body.constData(), size_t(reply.body.size())), root));
    // A formula of one line has a phrase as its root, not a list of lines. The checks are fatal
    // because the ones after them index into what was unpacked.
    ASSERT_EQ(root.view_type(), ViewType_SubPhrase);
    SubPhrase phrase;
    ASSERT_TRUE(NativeData::unpack(root, &phrase));
    // Empty text, x; the script; an empty text after it.
    ASSERT_EQ(phrase.child_size(), 3);
    Text x;
    ASSERT_TRUE(NativeData::unpack(phrase.child(0), &x));
    ASSERT_EQ(x.fragmentlist_size(), 1);
    EXPECT_EQ(x.fragmentlist(0).attribute().fontsize(), 20);
    EXPECT_EQ(x.fragmentlist(0).attribute().font().familyname(), "Latin Modern Math");
    Superscript script;
    ASSERT_TRUE(NativeData::unpack(phrase.child(1), &script));
    // The slot has no attribute of its own, while the construct around it carries the requested
    // size.
    EXPECT_FALSE(script.child().has_attribute());
    EXPECT_EQ(script.attribute().fontsize(), 20);
    Text empty;
    ASSERT_TRUE(NativeData::unpack(phrase.child(2), &empty));
    EXPECT_EQ(empty.fragmentlist_size(), 0);
}

TEST(LatexParseRoute, RefusesBadRequests)
{
    const std::string attributeBytes = attribute().SerializeAsString();
    // Puts a length prefix before arbitrary bytes, so that a field can be malformed inside and
    // still be framed correctly. The prefix is borrowed from a real request: one byte below 255,
    // otherwise four. For "x" the result is the byte 01 followed by x.
    const auto sized = [](const std::string &bytes) { return latexParseRequest(bytes, {}).substr(0, bytes.size() < 255 ? 1 : 4) + bytes; };
    // The LaTeX field of this request is two bytes, the length and the x, so cutting it after two
    // leaves no attribute at all.
    const std::string good = latexParseRequest("x", attribute());
    // An eight-byte length with the low byte first, here the largest signed 64-bit value, followed
    // by a single byte of content.
    std::string pastBody = "\xFF\x02" + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8) + "x";
    // The two UTF-8 rows fail for different reasons: C3 must be followed by a continuation byte
    // and 28 is none, while C0 AF spells a slash in two bytes where one is enough.
    const struct
    {
        const char *name;
        std::string body;
        const char *error;
    } cases[] = {
        {"nothing", "", "Invalid Content"},
        {"empty LaTeX", latexParseRequest("", attribute()), "Empty Content"},
        {"attribute missing", good.substr(0, 2), "Invalid Content"},
        {"attribute cut short", good.substr(0, good.size() - 1), "Invalid Content"},
        {"trailing byte", good + "x", "Invalid Content"},
        {"length past the body", pastBody, "Invalid Content"},
        {"unknown prefix", "\xFF\x03xx", "Invalid Content"},
        {"invalid UTF-8", latexParseRequest("\xC3\x28", attribute()), "Invalid Content"},
        {"overlong UTF-8", latexParseRequest("\xC0\xAF", attribute()), "Invalid Content"},
        {"attribute does not parse", sized("x") + sized("\xFF\xFF\xFF"), "Invalid Content"},
        {"syntax error", latexParseRequest("\\frac{a}{", attribute()), "LaTeX Syntax Error"},
    };
    // Every refusal has status 400, so the error name is what tells the causes apart. The message
    // only has to be present; its wording is left free.
    for (const auto &c : cases) {
        const HttpReply reply = ConversionRoutes::latexParseReply(QByteArray::fromStdString(c.body));
        EXPECT_EQ(reply.status, 400) << c.name;
        const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        EXPECT_EQ(body.value(QStringLiteral("error")).toString().toStdString(), c.error) << c.name;
        EXPECT_FALSE(body.value(QStringLiteral("message")).toString().isEmpty()) << c.name;
    }
}

// A length up to 254 is one byte. From 255 on, FF and a size code come first: 00 for two bytes of
// length, 01 for four and 02 for eight, low byte first. The lengths tested lie on both sides of
// each change of size.
TEST(LatexParseRoute, RequestPrefixes)
{
    // The prefix sizes the editor writes, read back.
    for (size_t length : {size_t(0), size_t(254), size_t(255), size_t(65535), size_t(65536)}) {
        const std::string latex(length, 'x');
        const std::string request = latexParseRequest(latex, attribute());
        if (length == 254) {
            EXPECT_EQ(request[0], '\xFE');
        } else if (length == 255) {
            // 255 is 00FF in two bytes, written FF 00 after the marker. The explicit count of 4 is
            // needed because the literal contains zero bytes.
            EXPECT_EQ(request.substr(0, 4), std::string("\xFF\x00\xFF\x00", 4));
        } else if (length == 65536) {
            // 65536 is 00010000 in hexadecimal, so its four bytes read 00 00 01 00.
            EXPECT_EQ(request.substr(0, 6), std::string("\xFF\x01\x00\x00\x01\x00", 6));
        }
        LatexParseRequest read;
        std::string error;
        // A length of zero is written like the others but must be refused on reading, since empty
        // LaTeX is not a valid request.
        EXPECT_EQ(readLatexParseRequest(request, read, error), length > 0) << length << error;
        if (length > 0) {
            EXPECT_EQ(read.latex, latex);
            EXPECT_EQ(read.attribute.SerializeAsString(), attribute().SerializeAsString());
        }
    }
    // An eight-byte length that fits.
    std::string wide = std::string("\xFF\x02\x01\x00\x00\x00\x00\x00\x00\x00", 10) + "y";
    // A request with empty LaTeX starts with a single zero length byte. Dropping that byte leaves
    // just the attribute field, which completes the hand-made one.
    wide += latexParseRequest("", attribute()).substr(1);
    LatexParseRequest read;
    std::string error;
    EXPECT_TRUE(readLatexParseRequest(wide, read, error)) << error;
    EXPECT_EQ(read.latex, "y");
}

// The second tab-separated column of each palette line is the LaTeX. Comment lines and lines with
// fewer than three columns are passed over.
QStringList paletteSnippets()
{
    QFile file(QStringLiteral(TQ_SOURCE_DIR "/templates/data/latex_palette.txt"));
    // A fatal assertion cannot be used in a function that returns a value. When the file does not
    // open, the list stays empty and the count check in the test below stops it.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList snippets;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (!line.startsWith('#') && parts.size() >= 3)
            snippets << QString::fromUtf8(parts[1]);
    }
    return snippets;
}

TEST(LatexParseRoute, EveryPaletteSnippetLoads)
{
    const QStringList snippets = paletteSnippets();
    // The exact count keeps the loop from passing on an empty or partly read list. It has to be
    // changed together with the palette file.
    ASSERT_EQ(snippets.size(), 229);
    for (const QString &s : snippets) {
        LatexToNativeResult result;
        std::string error;
        ASSERT_TRUE(latexToNative(s.toStdString(), attribute(), result, error)) << s.toStdString() << error;
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(result.skipped.empty()) << s.toStdString() << result.skipped.front();
        // The same snippet goes through the request format as well, which covers the framing and
        // the reply on top of the conversion.
        const HttpReply reply =
            ConversionRoutes::latexParseReply(QByteArray::fromStdString(latexParseRequest(s.toStdString(), attribute())));
        EXPECT_EQ(reply.status, 200) << s.toStdString();
    }
}

}  // namespace
