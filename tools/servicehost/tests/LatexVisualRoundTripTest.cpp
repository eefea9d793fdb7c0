// LaTeX pasted into the visual editor and copied out again as LaTeX: the
// sizes and spaces the editor gets, and the picture of what comes back.
#include "NativeFixtures.h"
#include "proto/NativeDataPacking.h"
#include "proto/TextAttributeRules.h"
#include "tools/servicehost/LatexToNative.h"
#include "tools/servicehost/NativeFormulaWriter.h"
#include "tools/servicehost/PaddingSpaces.h"

#include "gfx/Surface.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

#include <QImage>

#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

using namespace fixtures;

// Declared ahead because the two functions call each other: a construct's slots hold views, and a
// view may hold another construct.
std::string sized(const google::protobuf::RepeatedPtrField<View> &children);

// Texts with their script level after a colon when they have one, paddings
// as their width in ems of their size, constructs as Kind[slot]...
std::string sizedMessage(const google::protobuf::Message &m)
{
    std::string out;
    // Reflection walks the fields in the order the message declares them, so the brackets follow
    // that order and not the order on the page. One function then serves every kind of construct.
    const auto *d = m.GetDescriptor();
    const auto *r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const auto *f = d->field(i);
        // Compares descriptors by pointer. A scalar field has a null message type and is passed
        // over here too, so a construct's plain properties never show in the outline.
        if (f->message_type() != SubPhrase::descriptor())
            continue;
        // HasField may not be called on a repeated field, hence the two branches. An unset single
        // slot leaves no brackets, while one that is set but empty gives "[]".
        if (f->is_repeated()) {
            for (int j = 0; j < r->FieldSize(m, f); ++j)
                out += "[" + sized(static_cast<const SubPhrase &>(r->GetRepeatedMessage(m, f, j)).child()) + "]";
        } else if (r->HasField(m, f)) {
            out += "[" + sized(static_cast<const SubPhrase &>(r->GetMessage(m, f)).child()) + "]";
        }
    }
    return out;
}

std::string sized(const google::protobuf::RepeatedPtrField<View> &children)
{
    std::string out;
    for (const View &v : children) {
        if (v.view_type() == ViewType_Text) {
            Text t;
            NativeData::unpack(v, &t);
            for (const TextFragment &f : t.fragmentlist()) {
                out += f.content();
                // Level 0 adds nothing. The suffix closes each fragment, not each text, so "i=1"
                // at level 1 reads "i:1=1:1" when the italic "i" and the upright "=1" are separate
                // fragments.
                if (const uint32_t level = NativeData::scriptLevelOf(f.attribute().style().size()))
                    out += ":" + std::to_string(level);
            }
        } else if (v.view_type() == ViewType_Padding) {
            Padding p;
            NativeData::unpack(v, &p);
            char ems[32];
            // Dividing by the em of the padding's own attribute makes the number independent of
            // the font size. Three significant digits turn 3/18 em into 0.167, 4/18 into 0.222 and
            // 5/18 into 0.278.
            std::snprintf(ems, sizeof ems, "<%.3gem>", p.length() / paddingEm(p.attribute()));
            out += ems;
        } else {
            // Drops the nine characters of "ViewType_". The blank on either side stays in the
            // expected strings, so one construct alone reads " Fraction[a][b] ".
            out += " " + ViewType_Name(v.view_type()).substr(9);
            if (auto m = NativeData::unpack(v))
                out += sizedMessage(*m);
            out += " ";
        }
    }
    return out;
}

std::string sizedShape(const std::string &latex)
{
    LatexToNativeResult result;
    std::string error;
    TextAttribute request = attribute();
    // The base size is asked for explicitly, so the levels in the outline are measured against
    // full size.
    request.mutable_style()->mutable_size()->set_typesize(TypeSize_Full);
    // Failures come back as text rather than as an assertion, so the comparison in the test prints
    // the reason next to the formula.
    if (!latexToNative(latex, request, result, error))
        return "error: " + error;
    SubPhrase phrase;
    if (!NativeData::unpack(result.view, &phrase))
        return "not a phrase";
    return sized(phrase.child());
}

TEST(LatexVisualRoundTrip, ScriptsAndLimitsTakeScriptSizesAndSpacesStay)
{
    // A fraction in an exponent keeps level 1, while a subscript of a subscript goes to 2. The sum
    // and the integral take the operand after them as their last slot, but the limit leaves "f"
    // outside. \qquad arrives as two paddings of 1em each, and the blank inside \text stays a
    // character of the text.
    const struct
    {
        const char *latex;
        const char *shape;
    } cases[] = {
        {R"(x^{2})", "x Superscript[2:1] "},
        {R"(x_{i_{j}})", "x Subscript[i:1 Subscript[j:2] ] "},
        {R"(e^{\frac{a}{b}})", "e Superscript[ Fraction[a:1][b:1] ] "},
        {R"(\sum_{i=1}^{n} i)", " BigOperatorWithSubAndSuper[i:1=1:1][n:1][i] "},
        {R"(\int_0^1 x\,dx)", " IntegralWithSubAndSuper[0:1][1:1][x] <0.167em>dx"},
        {R"(\lim_{x\to 0} f)", " UnderscriptedWord[x:1→0:1] f"},
        {R"(a\cdots b\,\dots)", "a⋯b<0.167em>…"},
        {R"(\overset{!}{=})", " LimitStyleStackWithSuper[=][!:1] "},
        {R"(a\quad b\qquad c)", "a<1em>b<1em><1em>c"},
        {R"(a\,b\:c\;d)", "a<0.167em>b<0.222em>c<0.278em>d"},
        {R"(x^{a\quad b})", "x Superscript[a:1<1em>b:1] "},
        {R"(\text{if } x)", "if x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sizedShape(c.latex), c.shape) << c.latex;
}

// The formula typeset by the engine, drawn on white.
QImage picture(const std::string &latex)
{
    auto engine = LaTeXEngine::instance();
    auto [shown, error, message] = engine->render({.latex = utf8ToWide(latex), .textSize = 30});
    if (error || !shown)
        return {};
    const auto surface = engine->drawnOnWhite(shown);
    if (!surface)
        return {};
    // This QImage constructor only wraps the pixels of the surface. The copy owns its own, so the
    // picture outlives the surface, which is released on return.
    return QImage(surface->pixels(), surface->width(), surface->height(), surface->stride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

TEST(LatexVisualRoundTrip, LatexThroughTheVisualEditorDrawsAsItCame)
{
    const char *formulas[] = {
        R"(\sum_{k=1}^{n} k^{2}=\frac{n(n+1)(2n+1)}{6})",
        R"(\int_{0}^{\infty} e^{-x^{2}}\,dx=\frac{\sqrt{\pi}}{2})",
        R"(\lim_{n\to\infty}\left( 1+\frac{1}{n} \right)^{n}=e)",
        R"(\prod_{i=1}^{m} a_{i}^{2}\quad\text{and}\qquad b_{j})",
        R"(f(x)\,g(x)\:h(x)\;k(x))",
        R"(\begin{pmatrix} a & b \\ c & d \end{pmatrix}\begin{bmatrix} x_{1} \\ x_{2} \end{bmatrix})",
        R"(\left( \frac{a}{b} \right)^{n}\left[ x \right])",
        R"(\left\{ x \mid x^{2}<1 \right\})",
        R"(x_{i_{j}}^{k}+\sqrt[3]{y})",
        // \mathbf leaves the symbols under it in their face, \boldsymbol not.
        R"(\mathbf{v+\delta}=\mathbf{x1\Gamma(y)})",
        R"({\bf \delta+x}=\boldsymbol{\delta+x}\mathbf{\boldsymbol{\delta}})",
    };
    // Each formula goes from LaTeX to native data and back, and both ends are typeset by the same
    // engine. Only the pictures have to agree: the returned LaTeX may be spelled differently. No
    // stored reference image is involved.
    for (const char *latex : formulas) {
        SCOPED_TRACE(latex);
        LatexToNativeResult native;
        std::string error;
        ASSERT_TRUE(latexToNative(latex, attribute(), native, error)) << error;
        // The message is evaluated only when the check fails, which is when the list has a first
        // element to name.
        EXPECT_TRUE(native.skipped.empty()) << native.skipped.front();
        std::string back;
        ASSERT_TRUE(writeNativeFormula(native.view, FormulaLanguage::Latex, back, error)) << error;
        const QImage original = picture(latex);
        const QImage again = picture(back);
        // Both pictures must be checked for null before they are compared, since two null images
        // are equal and would let a failed rendering pass.
        ASSERT_FALSE(original.isNull());
        ASSERT_FALSE(again.isNull()) << back;
        EXPECT_EQ(again.size(), original.size()) << back;
        // Compares pixel by pixel with no tolerance, so a shift of one pixel or a changed face
        // fails. The size is checked first to tell a layout change from a drawing change.
        EXPECT_TRUE(again == original) << back;
    }
}

} // namespace
