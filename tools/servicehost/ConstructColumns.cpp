/*
 * Turns one equation construct, such as a fraction, a matrix or an arrow, into LaTeX or into OMML,
 * the XML that Office uses for formulas. constructColumnsOf finds the row of kRows for a view
 * type, and the two functions of that row each build one format from a ConstructWriting. That
 * object carries the message, read for flags and glyph names, and the slots. Slot text must
 * already be written in the format asked for, because it is pasted in without escaping. No call
 * changes state that another call reads.
 */
#include "tools/servicehost/ConstructColumns.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "proto/ConstructValues.h"
#include "proto/PhraseReader.h"
#include "tools/servicehost/FormulaTextWriter.h"
#include "tools/servicehost/LatexSymbolTable.h"
#include "tools/servicehost/PaddingSpaces.h"

namespace {

using namespace EquationModel;
using W = ConstructWriting;

// Gives the message as the kind that a row expects. A message of another kind yields the default
// instance of M, so callers read default field values and need no null check.
template <class M>
const M &as(const W &w)
{
    // The pointer form of dynamic_cast returns null on a mismatch, where the reference form would
    // throw.
    const auto *m = dynamic_cast<const M *>(&w.message);
    return m ? *m : M::default_instance();
}

std::string braced(const std::string &s) { return "{" + s + "}"; }

// ------------------------------------------------------------------ LaTeX

// A big character as a command when it has one.
std::string latexChar(uint32_t codePoint)
{
    // The symbol table holds command names without the backslash, so it is added here. The table
    // is asked first, even for code point 0.
    if (auto command = latexCommandOf(char32_t(codePoint)))
        return "\\" + std::string(*command);
    // A sign without a command goes in as UTF-8 inside \mathop, so that TeX treats it as an
    // operator and accepts \limits and scripts after it. Code point 0 stands for an unset sign and
    // is drawn as a sum.
    return "\\mathop{" + utf8Of(char32_t(codePoint ? codePoint : U'\u2211')) + "}";
}

// Looks a glyph name up by exact match. An empty name is a normal input: the one-sided groups and
// latexCases pass it for the side that has no fence.
std::string latexDelimiter(std::string_view glyph)
{
    // A delimiter added here also has to be known to NativeData::delimiterCodePoint, or the OMML
    // side writes it as no character. The array size is fixed at 16 and must grow with the list.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kNames{{
        {"parenleft", "("},       {"parenright", ")"},    {"bracketleft", "["},  {"bracketright", "]"},
        {"braceleft", "\\{"},     {"braceright", "\\}"},  {"bar", "|"},          {"uni2016", "\\|"},
        {"uni2308", "\\lceil"},   {"uni2309", "\\rceil"}, {"uni230A", "\\lfloor"}, {"uni230B", "\\rfloor"},
        {"uni27E8", "\\langle"},  {"uni27E9", "\\rangle"}, {"uni27E6", "["},     {"uni27E7", "]"},
    }};
    for (const auto &[name, latex] : kNames) {
        if (name == glyph)
            return std::string(latex);
    }
    // The dot is TeX's empty delimiter. It keeps \left and \right paired, which TeX insists on,
    // while nothing is drawn on that side.
    return ".";
}

std::string fenced(std::string_view left, const std::string &body, std::string_view right)
{
    // The space after the left delimiter ends a command name: without it \left\langle followed by
    // x would read as the unknown command \langlex.
    return "\\left" + latexDelimiter(left) + " " + body + " \\right" + latexDelimiter(right);
}

// Writes the scripts that follow an operator. An empty field name means that the kind has no such
// script. A slot that is present but empty still gives an empty group, such as _{}.
std::string scripts(const W &w, std::string_view sub, std::string_view sup)
{
    std::string out;
    if (!sub.empty() && w.has(sub))
        out += "_" + braced(w.slot(sub));
    if (!sup.empty() && w.has(sup))
        out += "^" + braced(w.slot(sup));
    return out;
}

// Writes the sign, an optional limits command, the scripts and then the operand in braces.
// sumStyleByDefault tells where TeX puts the limits of this kind unasked: true for sums, false for
// integrals.
template <class M>
std::string latexBigOperator(const W &w, bool sumStyleByDefault)
{
    const M &m = as<M>(w);
    std::string out = latexChar(m.code_point());
    // A limits command is written only when the message sets a style that differs from the
    // default. An integral with sum style becomes \int\limits_{0}^{1}{x}, and one without it stays
    // \int_{0}^{1}{x}. The has_ test keeps an unset field from counting as a choice of \nolimits
    // on a sum.
    if (m.has_usesumstyle() && m.usesumstyle() != sumStyleByDefault)
        out += m.usesumstyle() ? "\\limits" : "\\nolimits";
    out += scripts(w, "sub_script", "super_script");
    return out + braced(w.slot("mainChild"));
}

// The slot may hold a letter or a word as well as a sign, so it is wrapped in \mathop: TeX reports
// an error for \limits after anything that is not an operator.
std::string latexStyledOperator(const W &w, bool limits)
{
    return "\\mathop{" + w.slot("largeOperatorCharacter") + "}" + (limits ? "\\limits" : "\\nolimits") +
           scripts(w, "sub_script", "super_script");
}

// A word with its limit centred beneath it, the limit a script size smaller,
// as the editor stacks them whatever the layout.
std::string latexWordOverLimit(const W &w)
{
    const std::string word = w.cell("child", 0);
    const std::string limit = braced(w.cell("child", 1));
    if (isOperatorCommand(word))
        return word.substr(0, word.size() - 1) + "\\limits_" + limit;
    return "\\underset" + limit + braced(word);
}

std::string latexLimitStack(const W &w)
{
    std::string out = w.slot("mainChild");
    if (w.has("super_script"))
        out = "\\overset" + braced(w.slot("super_script")) + braced(out);
    if (w.has("sub_script"))
        out = "\\underset" + braced(w.slot("sub_script")) + braced(out);
    return out;
}

// The quotient over the bar above the dividend, as the editor sets it.
std::string latexLongDivision(const W &w)
{
    // The bar is put on the dividend first, so that the quotient lands above the bar. For 144 with
    // the quotient 12 the result is {}\,\big)\overset{12}{\overline{144}}.
    const std::string dividend = "\\overline" + braced(w.slot("mainSlot"));
    return "{}\\,\\big)" +
           (w.has("smallSlot") ? "\\overset" + braced(w.slot("smallSlot")) + braced(dividend) : dividend);
}

// The slots present choose the form, as the editor reads them: both make
// the bracket, the left one alone the bra, else the ket.
std::string latexBraket(const W &w)
{
    // Both slots must be tested before the left one alone, since that test would also match a full
    // bracket. \middle is legal only between \left and \right, and makes the bar as tall as the
    // fences.
    if (w.has("leftSlot") && w.has("rightSlot"))
        return "\\left\\langle " + w.slot("leftSlot") + " \\middle| " + w.slot("rightSlot") + " \\right\\rangle";
    if (w.has("leftSlot"))
        return "\\left\\langle " + w.slot("leftSlot") + " \\right|";
    // This is also the way out when neither slot is present, and it then gives a ket with nothing
    // in it.
    return "\\left| " + w.slot("rightSlot") + " \\right\\rangle";
}

// Types other than left and left-right count as a right arrow. singleArrowChar makes the same
// choice for OMML, so the two have to change together.
const char *singleArrow(int type)
{
    switch (NativeData::singleArrowTypeOf(type)) {
    case SingleArrowTypeLeft: return "\\xleftarrow";
    case SingleArrowTypeLeftAndRight: return "\\xleftrightarrow";
    default: return "\\xrightarrow";
    }
}

// The text below goes in the optional brackets and the text above in the required braces. The
// braces are written even without an upSlot, since the command would otherwise take the next token
// as its argument: \xrightarrow[b]{}.
std::string xarrow(const char *command, const W &w)
{
    std::string out = command;
    if (w.has("bottomSlot"))
        out += "[" + w.slot("bottomSlot") + "]";
    return out + braced(w.slot("upSlot"));
}

// Harpoons have a stretching command that takes both texts. The plain pair of arrows is a fixed
// symbol here, so its texts are stacked around it, and \mathrel restores the spacing of a relation
// that the stacking could lose.
template <class M>
std::string latexDoubleArrow(const W &w)
{
    const M &m = as<M>(w);
    if (m.harpoon()) {
        std::string out = "\\xrightleftharpoons";
        if (w.has("bottomSlot"))
            out += "[" + w.slot("bottomSlot") + "]";
        return out + braced(w.slot("upSlot"));
    }
    std::string out = "\\rightleftarrows";
    if (w.has("upSlot"))
        out = "\\overset" + braced(w.slot("upSlot")) + braced(out);
    if (w.has("bottomSlot"))
        out = "\\underset" + braced(w.slot("bottomSlot")) + braced(out);
    return "\\mathrel{" + out + "}";
}

std::string latexAccent(const W &w)
{
    const std::string &c = w.slot("child");
    // Only the low 16 bits choose the accent, so 0x10302 is read as 0x302, which is 770.
    // accentChar applies the same mask for OMML.
    switch (as<Accent>(w).accent_char() & 0xFFFFu) {
    case 768: return "\\grave" + braced(c);
    case 769: return "\\acute" + braced(c);
    case 770: return "\\widehat" + braced(c);
    case 771: return "\\widetilde" + braced(c);
    case 772: return "\\bar" + braced(c);
    case 774: return "\\breve" + braced(c);
    case 775: return "\\dot" + braced(c);
    case 776: return "\\ddot" + braced(c);
    case 780: return "\\check" + braced(c);
    case 8407: return "\\vec" + braced(c);
    case 8411: return "\\dddot" + braced(c);
    case 9182: return "\\overbrace" + braced(c);
    case 9698: return "\\overset{\\blacktriangleleft}" + braced(c);
    // Accents not listed above, including the zero of a default message, are drawn as a frown over
    // the child rather than dropped.
    default: return "\\overset{\\frown}" + braced(c);
    }
}

// Joins up to count items beginning at from. A range that runs past the end is cut short, so a
// from beyond the last item gives an empty string, and no separator is left trailing.
std::string join(const std::vector<std::string> &items, size_t from, size_t count, const char *separator)
{
    std::string out;
    for (size_t i = from; i < from + count && i < items.size(); ++i) {
        if (i > from)
            out += separator;
        out += items[i];
    }
    return out;
}

std::string latexGrid(const std::vector<std::string> &cells, size_t rows, size_t columns)
{
    std::string out;
    for (size_t r = 0; r < rows; ++r) {
        if (r)
            out += " \\\\ ";
        out += join(cells, r * columns, columns, " & ");
    }
    return out;
}

std::string latexMatrix(const W &w)
{
    const Matrix &m = as<Matrix>(w);
    const std::vector<std::string> cells = w.cells("child");
    // A count of 0 is raised to 1, because no columns would mean that no cell is written at all.
    // Cells beyond rows times columns are left out.
    const size_t columns = std::max<size_t>(m.column_count(), 1);
    const size_t rows = std::max<size_t>(m.row_count(), 1);
    const char *env = "matrix";
    // Vmatrix is the environment with double bars and vmatrix the one with single bars, so the
    // capital letter matters. A style that is not listed gets the environment without fences.
    switch (m.style()) {
    case Bracket: env = "bmatrix"; break;
    case Vmatrix: env = "Vmatrix"; break;
    case Vmatrix2: env = "vmatrix"; break;
    case Brace: env = "Bmatrix"; break;
    case Paren: env = "pmatrix"; break;
    default: break;
    }
    return std::string("\\begin{") + env + "} " + latexGrid(cells, rows, columns) + " \\end{" + env + "}";
}

std::string latexCases(const W &w)
{
    const Cases &m = as<Cases>(w);
    const std::vector<std::string> cells = w.cells("child");
    // Cells come in pairs, a value and its condition. Rounding up keeps an odd last cell: five
    // cells make three rows, where plain division would make two and lose the fifth.
    const std::string grid = latexGrid(cells, (cells.size() + 1) / 2, 2);
    // An empty glyph name means the usual left brace, as in the OMML column. The cases environment
    // can draw only that brace, so another fence is put around a two-column array with nothing on
    // its right.
    if (m.left_glyph_name().empty() || m.left_glyph_name() == "braceleft")
        return "\\begin{cases} " + grid + " \\end{cases}";
    return fenced(m.left_glyph_name(), "\\begin{array}{ll} " + grid + " \\end{array}", "");
}

std::string latexBox(const W &w)
{
    const Box &m = as<Box>(w);
    const std::string &c = w.slot("mainSlot");
    // \boxed draws four sides only. A box that lacks a side becomes an array of one column, with
    // bars in the column specification for the left and right and \hline for the top and bottom.
    if (m.hastopside() && m.hasbottomside() && m.hasleftside() && m.hasrightside())
        return "\\boxed" + braced(c);
    std::string spec = std::string(m.hasleftside() ? "|" : "") + "c" + (m.hasrightside() ? "|" : "");
    // The bottom rule comes after a row break because \hline is legal only at the start of a row.
    // A box with its left and top sides gives \begin{array}{|c}\hline x\end{array}.
    return "\\begin{array}{" + spec + "}" + (m.hastopside() ? "\\hline " : "") + c +
           (m.hasbottomside() ? " \\\\ \\hline" : "") + "\\end{array}";
}

std::string latexCrossOut(const W &w)
{
    const OverstrikeCrossOut &m = as<OverstrikeCrossOut>(w);
    // The engine refuses a cancel over nothing; an empty group gives it a
    // zero-width content, as LaTeX draws it.
    const std::string c = w.slot("mainSlot").empty() ? std::string("{}") : w.slot("mainSlot");
    // Both slashes have to be tested first: either of the single tests below would match as well
    // and draw just one stroke.
    if (m.slashup() && m.slashdown())
        return "\\xcancel" + braced(c);
    if (m.slashdown())
        return "\\bcancel" + braced(c);
    if (m.slashup())
        return "\\cancel" + braced(c);
    // With no slash a minus is laid over the start of the content. \smash removes its height and
    // \mathrlap its width, so the content keeps its place.
    return "\\mathrlap{\\smash{-}}" + braced(c);
}

std::string latexVector(const W &w)
{
    const Vector &m = as<Vector>(w);
    const std::string &c = w.slot("mainSlot");
    const char *place = m.arrowunderslot() ? "under" : "over";
    // The harpoon form needs a single direction. With both heads set it falls through to the
    // double-headed arrow, and with neither head set the arrow points right.
    if (m.harpoon() && !(m.hasleftarrow() && m.hasrightarrow()))
        return std::string("\\") + place + "set{" + (m.hasleftarrow() ? "\\leftharpoonup" : "\\rightharpoonup") +
               "}" + braced(c);
    const char *arrow = m.hasleftarrow() && m.hasrightarrow() ? "leftrightarrow"
                        : m.hasleftarrow()                   ? "leftarrow"
                                                             : "rightarrow";
    return std::string("\\") + place + arrow + braced(c);
}

// A padding that a spacing command made is written as that command again.
std::string latexPadding(const W &w)
{
    const Padding &padding = as<Padding>(w);
    // An empty result means that no spacing command matches this length and attribute, and the
    // length is then written out in points.
    if (const std::string_view command = paddingSpaceLatex(padding.length(), padding.attribute()); !command.empty())
        return std::string(command);
    char length[32];
    // The clamp bounds the text as well as the space: the longest number is 1000.00, so the whole
    // of it fits the buffer. A negative length becomes 0.00.
    std::snprintf(length, sizeof length, "%.2f", std::clamp(padding.length(), 0.0, 1000.0));
    return std::string("\\hspace{") + length + "pt}";
}

// ------------------------------------------------------------------- OMML

std::string m(std::string_view tag, const std::string &inner)
{
    // Wraps content that is already markup, so nothing is escaped here. A local variable named m
    // would hide this function, which is why the OMML functions below call their message msg, o or
    // b.
    return "<m:" + std::string(tag) + ">" + inner + "</m:" + std::string(tag) + ">";
}

// Writes a property element with its value as an attribute. The value is escaped because it can be
// text from the document, such as an operator sign.
std::string val(std::string_view tag, const std::string &value)
{
    return "<m:" + std::string(tag) + " m:val=\"" + xmlEscaped(value) + "\"/>";
}

// Makes a run from plain text, and so escapes it. Slot text must not pass through here, since its
// tags would then show as letters. The preserve attribute keeps a run that is only a space, which
// is what a padding becomes.
std::string run(const std::string &utf8)
{
    return "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t xml:space=\"preserve\">" + xmlEscaped(utf8) + "</m:t></m:r>";
}

// A null type leaves the properties out, which gives the ordinary fraction with a bar. Otherwise
// the type is an OMML name: noBar, lin or skw.
std::string fraction(const char *type, const std::string &num, const std::string &den)
{
    std::string pr = type ? m("fPr", val("type", type)) : std::string();
    return m("f", pr + m("num", num) + m("den", den));
}

std::string delimiterChar(std::string_view glyph)
{
    if (auto c = NativeData::delimiterCodePoint(glyph))
        return utf8Of(*c);
    return "";
}

// Both characters are written even when they are empty. OMML takes a missing begChr or endChr as a
// round bracket, whereas an empty value draws none, as a one-sided group needs.
std::string ommlDelimited(std::string_view left, std::string_view right, const std::string &body)
{
    return m("d", m("dPr", val("begChr", delimiterChar(left)) + val("endChr", delimiterChar(right))) + m("e", body));
}

// An empty `main` gives an empty body: the kinds that hold none.
std::string nary(const std::string &chr, bool underOver, const W &w, std::string_view sub, std::string_view sup,
                 std::string_view main)
{
    std::string pr = val("chr", chr) + val("limLoc", underOver ? "undOvr" : "subSup");
    // A script that is absent has to be hidden by a flag, or an empty box is shown in its place.
    // The sub and sup elements are still written below, because the format expects them in each
    // n-ary object.
    if (sub.empty() || !w.has(sub))
        pr += val("subHide", "1");
    if (sup.empty() || !w.has(sup))
        pr += val("supHide", "1");
    return m("nary", m("naryPr", pr) + m("sub", sub.empty() ? "" : w.slot(sub)) +
                         m("sup", sup.empty() ? "" : w.slot(sup)) + m("e", main.empty() ? "" : w.slot(main)));
}

// Takes the sign as a code point and draws 0 as a sum, the same fallback as in latexChar.
std::string nary(uint32_t codePoint, bool underOver, const W &w, std::string_view sub, std::string_view sup,
                 std::string_view main)
{
    return nary(utf8Of(char32_t(codePoint ? codePoint : U'\u2211')), underOver, w, sub, sup, main);
}

template <class M>
std::string ommlBigOperator(const W &w, bool sumStyleByDefault)
{
    const M &msg = as<M>(w);
    // The limit position is written out in each case, so an unset style has to be resolved to the
    // default of the kind here. The LaTeX side can leave it to TeX.
    const bool underOver = msg.has_usesumstyle() ? msg.usesumstyle() : sumStyleByDefault;
    return nary(msg.code_point(), underOver, w, "sub_script", "super_script", "mainChild");
}

// OMML keeps the base inside the script element and has one element for both scripts at once.
// Nesting two single ones would set the second script beside the first instead of above it.
std::string ommlScripts(const std::string &base, const W &w, std::string_view sub, std::string_view sup)
{
    const bool hasSub = w.has(sub), hasSup = w.has(sup);
    if (hasSub && hasSup)
        return m("sSubSup", m("e", base) + m("sub", w.slot(sub)) + m("sup", w.slot(sup)));
    if (hasSub)
        return m("sSub", m("e", base) + m("sub", w.slot(sub)));
    if (hasSup)
        return m("sSup", m("e", base) + m("sup", w.slot(sup)));
    return base;
}

// Callers pass an empty name for a side that they do not have. This works because has finds no
// slot of that name, so the base comes back with only the limits that exist.
std::string ommlUnderOver(const std::string &base, const W &w, std::string_view under, std::string_view over)
{
    std::string out = base;
    if (w.has(over))
        out = m("limUpp", m("e", out) + m("lim", w.slot(over)));
    if (w.has(under))
        out = m("limLow", m("e", out) + m("lim", w.slot(under)));
    return out;
}

// Sums, products, integrals, n-ary unions, circled operators and the like.
bool isNarySign(char32_t c)
{
    return (c >= U'\u220F' && c <= U'\u2211') || (c >= U'\u222B' && c <= U'\u2233') ||
           (c >= U'\u22C0' && c <= U'\u22C3') || (c >= U'\u2A00' && c <= U'\u2A1C') || c == U'\u2AFC' || c == U'\u2AFF';
}

// The operator slot's text when it is one n-ary sign and nothing else, as an
// n-ary object carries it; empty for a letter, a word or anything else.
std::string soleNarySign(const SubPhrase &slot)
{
    // The slot is read from the message and not through w.slot, whose text is already markup and
    // could not be compared with a single sign.
    const NativeData::Phrase phrase = NativeData::readSlot(slot.child());
    if (!phrase.constructs.empty() || phrase.texts.size() != 1)
        return {};
    std::string utf8;
    // One piece of text may be split into several fragments, so they are joined before anything is
    // counted.
    for (const TextFragment &fragment : phrase.texts.front().fragmentlist())
        utf8 += fragment.content();
    const std::u32string c = codePointsOf(utf8);
    // Code points are counted and not bytes: the sum sign is one code point but three bytes in
    // UTF-8, so a test on the size of utf8 would refuse it.
    return c.size() == 1 && isNarySign(c.front()) ? utf8 : std::string();
}

// An operator typed into the slot, with limits and no operand: an n-ary
// object when the slot holds one n-ary sign, else the slot with its limits as
// the editor sets them.
template <class M>
std::string ommlSlotOperator(const W &w, bool underOver)
{
    // The operand name is left empty because these kinds hold none, so the n-ary object gets an
    // empty body.
    const std::string chr = soleNarySign(as<M>(w).largeoperatorcharacter());
    if (!chr.empty())
        return nary(chr, underOver, w, "sub_script", "super_script", "");
    const std::string &op = w.slot("largeOperatorCharacter");
    return underOver ? ommlUnderOver(op, w, "sub_script", "super_script")
                     : ommlScripts(op, w, "sub_script", "super_script");
}

// A double line is a bar over a bar, as the LaTeX nests them.
std::string ommlBar(const char *pos, bool doubled, const std::string &body)
{
    const std::string bar = m("bar", m("barPr", val("pos", pos)) + m("e", body));
    return doubled ? m("bar", m("barPr", val("pos", pos)) + m("e", bar)) : bar;
}

// The quotient stands over the bar, not before the bracket as a divisor.
std::string ommlLongDivision(const W &w)
{
    // The closing round bracket is used as the opening character, with no character at the end, to
    // draw the division sign before the barred dividend.
    const std::string sign = ommlDelimited("parenright", "", ommlBar("top", false, w.slot("mainSlot")));
    return w.has("smallSlot") ? m("limUpp", m("e", sign) + m("lim", w.slot("smallSlot"))) : sign;
}

// As latexBraket: the bracket, the bra or the ket.
std::string ommlBraket(const W &w)
{
    // Two e elements in one delimiter object are parted by sepChr, so the bar stretches with the
    // brackets, as \middle does in LaTeX.
    if (w.has("leftSlot") && w.has("rightSlot"))
        return m("d", m("dPr", val("begChr", "\u27E8") + val("sepChr", "|") + val("endChr", "\u27E9")) +
                          m("e", w.slot("leftSlot")) + m("e", w.slot("rightSlot")));
    if (w.has("leftSlot"))
        return m("d", m("dPr", val("begChr", "\u27E8") + val("endChr", "|")) + m("e", w.slot("leftSlot")));
    return m("d", m("dPr", val("begChr", "|") + val("endChr", "\u27E9")) + m("e", w.slot("rightSlot")));
}

std::string groupChr(const std::string &chr, const char *pos, const std::string &body)
{
    // The alignment is the opposite of the position, so that the body and not the sign stays on
    // the line. Wrapping "top" in a std::string makes the test compare text, where two C strings
    // would compare addresses.
    return m("groupChr", m("groupChrPr", val("chr", chr) + val("pos", pos) + val("vertJc", pos == std::string("top") ? "bot" : "top")) +
                             m("e", body));
}

std::string ommlArrow(const char *chr, const W &w, std::string_view over, std::string_view under)
{
    // Mind the order: this function takes over before under, but ommlUnderOver takes under before
    // over, so the two are swapped in the call.
    return ommlUnderOver(run(chr), w, under, over);
}

// Has to agree with singleArrow, or the same construct would point different ways in the two
// formats.
const char *singleArrowChar(int type)
{
    switch (NativeData::singleArrowTypeOf(type)) {
    case SingleArrowTypeLeft: return "\u2190";
    case SingleArrowTypeLeftAndRight: return "\u2194";
    default: return "\u2192";
    }
}

std::string ommlGrid(const std::vector<std::string> &cells, size_t rows, size_t columns)
{
    std::string out;
    for (size_t r = 0; r < rows; ++r) {
        std::string row;
        for (size_t c = 0; c < columns; ++c) {
            const size_t i = r * columns + c;
            // A missing cell is written as an empty element, so that each row has the same number
            // of cells. Three cells in a 2 by 2 grid end with one empty element, where latexGrid
            // just stops.
            row += m("e", i < cells.size() ? cells[i] : std::string());
        }
        out += m("mr", row);
    }
    return m("m", out);
}

std::string ommlMatrix(const W &w)
{
    const Matrix &msg = as<Matrix>(w);
    const std::string grid =
        ommlGrid(w.cells("child"), std::max<size_t>(msg.row_count(), 1), std::max<size_t>(msg.column_count(), 1));
    // A style without delimiters gives no pair, and the grid then stands bare. Unlike LaTeX, OMML
    // has no matrix kinds with fences, so they come from a delimiter object around the grid.
    if (auto pair = NativeData::matrixStyleDelimiters(msg.style()))
        return ommlDelimited(pair->left, pair->right, grid);
    return grid;
}

// OMML draws all four sides unless told otherwise, so the flags are inverted: a side that is off
// gets a hide property. A full box needs no properties at all.
std::string ommlBorderBox(const Box &b, const std::string &body)
{
    std::string pr;
    if (!b.hastopside())
        pr += val("hideTop", "1");
    if (!b.hasbottomside())
        pr += val("hideBot", "1");
    if (!b.hasleftside())
        pr += val("hideLeft", "1");
    if (!b.hasrightside())
        pr += val("hideRight", "1");
    return m("borderBox", (pr.empty() ? "" : m("borderBoxPr", pr)) + m("e", body));
}

std::string ommlCrossOut(const W &w)
{
    const OverstrikeCrossOut &o = as<OverstrikeCrossOut>(w);
    // The strikes belong to the border box in OMML, so a box is made with its four sides hidden
    // and only the strokes are left to see.
    std::string pr = val("hideTop", "1") + val("hideBot", "1") + val("hideLeft", "1") + val("hideRight", "1");
    if (o.horizontal())
        pr += val("strikeH", "1");
    // BLTR runs from bottom left to top right, which is the rising slash, and TLBR below is the
    // falling one.
    if (o.slashup())
        pr += val("strikeBLTR", "1");
    if (o.slashdown())
        pr += val("strikeTLBR", "1");
    return m("borderBox", m("borderBoxPr", pr) + m("e", w.slot("mainSlot")));
}

std::string accentChar(uint32_t accent)
{
    const unsigned c = accent & 0xFFFFu;
    return utf8Of(char32_t(c == 9182 ? 0x23DE : c));
}

// ------------------------------------------------------------------- rows

#define ROW(kind, latexBody, ommlBody)                                                                             \
    ConstructColumns                                                                                               \
    {                                                                                                              \
        ViewType_##kind, [](const W &w) -> std::string { return latexBody; },                                     \
            []([[maybe_unused]] const W &w) -> std::string { return ommlBody; }                                                     \
    }

// Each row pairs a view type with its LaTeX and OMML functions, which run only when called. The
// scripts show the main difference between the formats: LaTeX writes just ^{2} and lets it attach
// to what stands before it, while OMML must enclose the base, taken from w.base, and needs sPre
// for a script that precedes it. In a ROW argument a comma must stand inside round brackets, or
// the macro splits there.
const std::array<ConstructColumns, 60> kRows{{
    ROW(Placeholder, w.slot("content").empty() ? std::string("{}") : braced(w.slot("content")), w.slot("content")),
    ROW(Accent, latexAccent(w),
        m("acc", m("accPr", val("chr", accentChar(as<Accent>(w).accent_char()))) + m("e", w.slot("child")))),
    ROW(OverLine,
        as<OverLine>(w).doubleline() ? "\\overline{\\overline{" + w.slot("child") + "}}"
                                     : "\\overline" + braced(w.slot("child")),
        ommlBar("top", as<OverLine>(w).doubleline(), w.slot("child"))),
    ROW(UnderLine,
        as<UnderLine>(w).doubleline() ? "\\underline{\\underline{" + w.slot("child") + "}}"
                                      : "\\underline" + braced(w.slot("child")),
        ommlBar("bot", as<UnderLine>(w).doubleline(), w.slot("child"))),
    ROW(OverBrace, "\\overbrace" + braced(w.slot("child")), groupChr("\u23DE", "top", w.slot("child"))),
    ROW(UnderBrace, "\\underbrace" + braced(w.slot("child")), groupChr("\u23DF", "bot", w.slot("child"))),
    // The editor's large characters: a sum or product sign drawn large, its
    // limits under and over it, no operand of its own.
    ROW(Character, latexChar(as<Character>(w).code_point()), nary(as<Character>(w).code_point(), true, w, "", "", "")),
    ROW(CharacterWithSub, latexChar(as<CharacterWithSub>(w).code_point()) + scripts(w, "sub_script", ""),
        nary(as<CharacterWithSub>(w).code_point(), true, w, "sub_script", "", "")),
    ROW(CharacterWithSubAndSuper,
        latexChar(as<CharacterWithSubAndSuper>(w).code_point()) + scripts(w, "sub_script", "super_script"),
        nary(as<CharacterWithSubAndSuper>(w).code_point(), true, w, "sub_script", "super_script", "")),
    ROW(Binomial,
        as<Binomial>(w).left_glyph_name() == "parenleft" && as<Binomial>(w).right_glyph_name() == "parenright"
            ? "\\binom" + braced(w.cell("child", 0)) + braced(w.cell("child", 1))
            : fenced(as<Binomial>(w).left_glyph_name().empty() ? "parenleft" : as<Binomial>(w).left_glyph_name(),
                     "\\genfrac{}{}{0pt}{}" + braced(w.cell("child", 0)) + braced(w.cell("child", 1)),
                     as<Binomial>(w).right_glyph_name().empty() ? "parenright" : as<Binomial>(w).right_glyph_name()),
        ommlDelimited(as<Binomial>(w).left_glyph_name().empty() ? "parenleft" : as<Binomial>(w).left_glyph_name(),
                      as<Binomial>(w).right_glyph_name().empty() ? "parenright" : as<Binomial>(w).right_glyph_name(),
                      fraction("noBar", w.cell("child", 0), w.cell("child", 1)))),
    ROW(LimitStack, latexWordOverLimit(w), m("limLow", m("e", w.cell("child", 0)) + m("lim", w.cell("child", 1)))),
    ROW(Cases, latexCases(w),
        ommlDelimited(as<Cases>(w).left_glyph_name().empty() ? "braceleft" : as<Cases>(w).left_glyph_name(), "",
                      ommlGrid(w.cells("child"), (w.cells("child").size() + 1) / 2, 2))),
    ROW(Fraction, "\\frac" + braced(w.cell("child", 0)) + braced(w.cell("child", 1)),
        fraction(nullptr, w.cell("child", 0), w.cell("child", 1))),
    ROW(SkewedFraction, "{" + w.cell("child", 0) + "}/{" + w.cell("child", 1) + "}",
        fraction(as<SkewedFraction>(w).baselinealigned() ? "lin" : "skw", w.cell("child", 0), w.cell("child", 1))),
    ROW(AboveStack,
        std::string(as<AboveStack>(w).symbol_code_point() == 0x2190 ? "\\xleftarrow" : "\\xrightarrow") +
            braced(w.slot("child")),
        ommlArrow(as<AboveStack>(w).symbol_code_point() == 0x2190 ? "\u2190" : "\u2192", w, "child", "")),
    ROW(BelowStack,
        std::string(as<BelowStack>(w).symbol_code_point() == 0x2190 ? "\\xleftarrow" : "\\xrightarrow") + "[" +
            w.slot("child") + "]{}",
        ommlArrow(as<BelowStack>(w).symbol_code_point() == 0x2190 ? "\u2190" : "\u2192", w, "", "child")),
    ROW(DualStack,
        std::string(as<DualStack>(w).symbol_code_point() == 0x2190 ? "\\xleftarrow" : "\\xrightarrow") + "[" +
            w.slot("bottom") + "]" + braced(w.slot("top")),
        ommlArrow(as<DualStack>(w).symbol_code_point() == 0x2190 ? "\u2190" : "\u2192", w, "top", "bottom")),
    ROW(Group, fenced(as<Group>(w).left_glyph_name(), w.slot("child"), as<Group>(w).right_glyph_name()),
        ommlDelimited(as<Group>(w).left_glyph_name(), as<Group>(w).right_glyph_name(), w.slot("child"))),
    ROW(LeftSingleGroup, fenced(as<LeftSingleGroup>(w).left_glyph_name(), w.slot("child"), ""),
        ommlDelimited(as<LeftSingleGroup>(w).left_glyph_name(), "", w.slot("child"))),
    ROW(RightSingleGroup, fenced("", w.slot("child"), as<RightSingleGroup>(w).right_glyph_name()),
        ommlDelimited("", as<RightSingleGroup>(w).right_glyph_name(), w.slot("child"))),
    ROW(Integral, latexBigOperator<Integral>(w, false), ommlBigOperator<Integral>(w, false)),
    ROW(IntegralWithSub, latexBigOperator<IntegralWithSub>(w, false), ommlBigOperator<IntegralWithSub>(w, false)),
    ROW(IntegralWithSubAndSuper, latexBigOperator<IntegralWithSubAndSuper>(w, false),
        ommlBigOperator<IntegralWithSubAndSuper>(w, false)),
    ROW(Limit, "\\lim_{" + w.slot("var") + " \\to " + w.slot("to") + "}",
        m("func", m("fName", m("limLow", m("e", run("lim")) + m("lim", w.slot("var") + run("\u2192") + w.slot("to")))) +
                      m("e", ""))),
    ROW(Matrix, latexMatrix(w), ommlMatrix(w)),
    ROW(Padding, latexPadding(w), run(" ")),
    ROW(SquareRoot, "\\sqrt" + braced(w.slot("child")),
        m("rad", m("radPr", val("degHide", "1")) + m("deg", "") + m("e", w.slot("child")))),
    ROW(ScriptedRoot, "\\sqrt[" + w.slot("power") + "]" + braced(w.slot("child")),
        m("rad", m("deg", w.slot("power")) + m("e", w.slot("child")))),
    ROW(Superscript, "^" + braced(w.slot("child")),
        as<Superscript>(w).precede() ? m("sPre", m("sub", "") + m("sup", w.slot("child")) + m("e", w.base))
                                     : m("sSup", m("e", w.base) + m("sup", w.slot("child")))),
    ROW(Subscript, "_" + braced(w.slot("child")),
        as<Subscript>(w).precede() ? m("sPre", m("sub", w.slot("child")) + m("sup", "") + m("e", w.base))
                                   : m("sSub", m("e", w.base) + m("sub", w.slot("child")))),
    ROW(Dualscript, "_" + braced(w.slot("subScript")) + "^" + braced(w.slot("superscript")),
        as<Dualscript>(w).precede()
            ? m("sPre", m("sub", w.slot("subScript")) + m("sup", w.slot("superscript")) + m("e", w.base))
            : m("sSubSup", m("e", w.base) + m("sub", w.slot("subScript")) + m("sup", w.slot("superscript")))),
    ROW(UnderscriptedWord,
        "\\mathop{\\mathrm{" + latexEscaped(as<UnderscriptedWord>(w).word()) + "}}\\limits_" + braced(w.slot("child")),
        m("func", m("fName", m("limLow", m("e", run(as<UnderscriptedWord>(w).word())) + m("lim", w.slot("child")))) +
                      m("e", ""))),
    ROW(Pile, latexPile(w.cells("child"), as<Pile>(w).horizontalalignment()), ommlPile(w.cells("child"))),
    ROW(Interval,
        fenced(as<Interval>(w).has_left_glyph_name() ? as<Interval>(w).left_glyph_name() : "", w.slot("child"),
               as<Interval>(w).has_right_glyph_name() ? as<Interval>(w).right_glyph_name() : ""),
        ommlDelimited(as<Interval>(w).left_glyph_name(), as<Interval>(w).right_glyph_name(), w.slot("child"))),
    ROW(SingleArrowWithUpSlot, xarrow(singleArrow(as<SingleArrowWithUpSlot>(w).arrowtype()), w),
        ommlArrow(singleArrowChar(as<SingleArrowWithUpSlot>(w).arrowtype()), w, "upSlot", "")),
    ROW(SingleArrowWithBottomSlot, xarrow(singleArrow(as<SingleArrowWithBottomSlot>(w).arrowtype()), w),
        ommlArrow(singleArrowChar(as<SingleArrowWithBottomSlot>(w).arrowtype()), w, "", "bottomSlot")),
    ROW(SingleArrowWithUpAndBottomSlot, xarrow(singleArrow(as<SingleArrowWithUpAndBottomSlot>(w).arrowtype()), w),
        ommlArrow(singleArrowChar(as<SingleArrowWithUpAndBottomSlot>(w).arrowtype()), w, "upSlot", "bottomSlot")),
    ROW(DoubleArrowWithUpSlot, latexDoubleArrow<DoubleArrowWithUpSlot>(w),
        ommlArrow(as<DoubleArrowWithUpSlot>(w).harpoon() ? "\u21CC" : "\u21C4", w, "upSlot", "")),
    ROW(DoubleArrowWithBottomSlot, latexDoubleArrow<DoubleArrowWithBottomSlot>(w),
        ommlArrow(as<DoubleArrowWithBottomSlot>(w).harpoon() ? "\u21CC" : "\u21C4", w, "", "bottomSlot")),
    ROW(DoubleArrowWithUpAndBottomSlot, latexDoubleArrow<DoubleArrowWithUpAndBottomSlot>(w),
        ommlArrow(as<DoubleArrowWithUpAndBottomSlot>(w).harpoon() ? "\u21CC" : "\u21C4", w, "upSlot", "bottomSlot")),
    ROW(BigOperator, latexBigOperator<BigOperator>(w, true), ommlBigOperator<BigOperator>(w, true)),
    ROW(BigOperatorWithSub, latexBigOperator<BigOperatorWithSub>(w, true),
        ommlBigOperator<BigOperatorWithSub>(w, true)),
    ROW(BigOperatorWithSubAndSuper, latexBigOperator<BigOperatorWithSubAndSuper>(w, true),
        ommlBigOperator<BigOperatorWithSubAndSuper>(w, true)),
    ROW(IntegralStyleBigOperatorWithSub, latexStyledOperator(w, false),
        ommlSlotOperator<IntegralStyleBigOperatorWithSub>(w, false)),
    ROW(IntegralStyleBigOperatorWithSuper, latexStyledOperator(w, false),
        ommlSlotOperator<IntegralStyleBigOperatorWithSuper>(w, false)),
    ROW(IntegralStyleBigOperatorWithSubAndSuper, latexStyledOperator(w, false),
        ommlSlotOperator<IntegralStyleBigOperatorWithSubAndSuper>(w, false)),
    ROW(SumStyleBigOperatorWithSub, latexStyledOperator(w, true),
        ommlSlotOperator<SumStyleBigOperatorWithSub>(w, true)),
    ROW(SumStyleBigOperatorWithSuper, latexStyledOperator(w, true),
        ommlSlotOperator<SumStyleBigOperatorWithSuper>(w, true)),
    ROW(SumStyleBigOperatorWithSubAndSuper, latexStyledOperator(w, true),
        ommlSlotOperator<SumStyleBigOperatorWithSubAndSuper>(w, true)),
    ROW(LimitStyleStackWithSub, latexLimitStack(w),
        ommlUnderOver(w.slot("mainChild"), w, "sub_script", "super_script")),
    ROW(LimitStyleStackWithSuper, latexLimitStack(w),
        ommlUnderOver(w.slot("mainChild"), w, "sub_script", "super_script")),
    ROW(LimitStyleStackWithSubAndSuper, latexLimitStack(w),
        ommlUnderOver(w.slot("mainChild"), w, "sub_script", "super_script")),
    ROW(HorizontalBrace,
        as<HorizontalBrace>(w).smallslotisontop()
            ? "\\overbrace" + braced(w.slot("mainSlot")) + "^" + braced(w.slot("smallSlot"))
            : "\\underbrace" + braced(w.slot("mainSlot")) + "_" + braced(w.slot("smallSlot")),
        as<HorizontalBrace>(w).smallslotisontop()
            ? m("limUpp", m("e", groupChr("\u23DE", "top", w.slot("mainSlot"))) + m("lim", w.slot("smallSlot")))
            : m("limLow", m("e", groupChr("\u23DF", "bot", w.slot("mainSlot"))) + m("lim", w.slot("smallSlot")))),
    ROW(HorizontalBracket,
        as<HorizontalBracket>(w).smallslotisontop()
            ? "\\overset" + braced(w.slot("smallSlot")) + "{\\overbracket" + braced(w.slot("mainSlot")) + "}"
            : "\\underset" + braced(w.slot("smallSlot")) + "{\\underbracket" + braced(w.slot("mainSlot")) + "}",
        as<HorizontalBracket>(w).smallslotisontop()
            ? m("limUpp", m("e", groupChr("\u23B4", "top", w.slot("mainSlot"))) + m("lim", w.slot("smallSlot")))
            : m("limLow", m("e", groupChr("\u23B5", "bot", w.slot("mainSlot"))) + m("lim", w.slot("smallSlot")))),
    ROW(LongDivision, latexLongDivision(w), ommlLongDivision(w)),
    ROW(BraketNotation, latexBraket(w), ommlBraket(w)),
    ROW(Vector, latexVector(w),
        // The arrow the editor draws, as a spacing character: a combining one
        // over a group draws nothing.
        groupChr(utf8Of(NativeData::vectorGlyph(as<Vector>(w))), as<Vector>(w).arrowunderslot() ? "bot" : "top",
                 w.slot("mainSlot"))),
    ROW(OverstrikeCrossOut, latexCrossOut(w), ommlCrossOut(w)),
    ROW(Box, latexBox(w), ommlBorderBox(as<Box>(w), w.slot("mainSlot"))),
}};

#undef ROW

}  // namespace

// Returns the first slot of that name, or an empty string when there is none. Callers that must
// tell a missing slot from an empty one ask has first. The reference points into this object, so
// it must not outlive it.
const std::string &ConstructWriting::slot(std::string_view field) const
{
    // The function returns a reference, so the empty result needs storage that lasts after the
    // call.
    static const std::string empty;
    for (const auto &[name, text] : slots) {
        if (name == field)
            return text;
    }
    return empty;
}

// A repeated field is stored as several slots with the same name, and their stored order is the
// order of the cells. Other slots may stand between them.
std::vector<std::string> ConstructWriting::cells(std::string_view field) const
{
    std::vector<std::string> out;
    for (const auto &[name, text] : slots) {
        if (name == field)
            out.push_back(text);
    }
    return out;
}

std::string ConstructWriting::cell(std::string_view field, size_t index) const
{
    for (const auto &[name, text] : slots) {
        // The index goes down only when the name matches, since && skips the right side otherwise.
        // For index 1 the first match lowers it to 0 and the second is returned: in a fraction,
        // cell 0 is the numerator and cell 1 the denominator.
        if (name == field && index-- == 0)
            return text;
    }
    // An index past the last match gives an empty string, so a fraction with one child is still
    // written, with an empty denominator.
    return {};
}

// True for a slot that is present but empty. This decides the form of the output, for example
// whether a script or an arrow text is written at all.
bool ConstructWriting::has(std::string_view field) const
{
    for (const auto &entry : slots) {
        if (entry.first == field)
            return true;
    }
    return false;
}

// Returns null for a kind without a row, so the caller has to check before using it. The result
// points into the constant table: it stays valid while the program runs and must not be deleted.
const ConstructColumns *constructColumnsOf(ViewType kind)
{
    for (const ConstructColumns &row : kRows) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}
