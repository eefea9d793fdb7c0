#include "tools/servicehost/FormulaTextWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "proto/TextAttributeRules.h"
#include "tex/core/utils/Utf.h"
#include "tools/servicehost/LatexSymbolTable.h"

namespace {

// The characters of a fragment. The engine's wide strings hold UTF-16, so a
// character beyond the BMP arrives as a surrogate pair and is joined here.
std::u32string codePointsOf(const std::string &utf8)
{
    const std::wstring wide = utf8ToWide(utf8);
    std::u32string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto u = char32_t(wide[i]) & 0xFFFF;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size()) {
            const auto low = char32_t(wide[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(u);
    }
    return out;
}

using namespace EquationModel;

enum class OmmlMark { Accent, After, Strike, UnderBar, Under };

// A mark in both languages. In `latex` "#" stands for the marked content.
struct MarkColumns
{
    const char *latex;
    OmmlMark omml;
    const char *ommlText;  // the accent, suffix or under character; the strike's element
};

// By EmbellishmentType.
constexpr std::array<MarkColumns, 36> kMarks{{
    {"\\dot{#}", OmmlMark::Accent, "\u0307"},
    {"\\ddot{#}", OmmlMark::Accent, "\u0308"},
    {"\\dddot{#}", OmmlMark::Accent, "\u20DB"},
    {"{#}'", OmmlMark::After, "\u2032"},
    {"{#}''", OmmlMark::After, "\u2033"},
    {"{#}^{\\backprime}", OmmlMark::After, "\u2035"},
    {"\\tilde{#}", OmmlMark::Accent, "\u0303"},
    {"\\hat{#}", OmmlMark::Accent, "\u0302"},
    {"\\cancel{#}", OmmlMark::Strike, "m:strikeBLTR"},
    {"\\overrightarrow{#}", OmmlMark::Accent, "\u20D7"},
    {"\\overleftarrow{#}", OmmlMark::Accent, "\u20D6"},
    {"\\overleftrightarrow{#}", OmmlMark::Accent, "\u20E1"},
    {"\\overset{\\rightharpoonup}{#}", OmmlMark::Accent, "\u20D1"},
    {"\\overset{\\leftharpoonup}{#}", OmmlMark::Accent, "\u20D0"},
    {"\\mathrlap{-}{#}", OmmlMark::Strike, "m:strikeH"},
    {"\\bar{#}", OmmlMark::Accent, "\u0305"},
    {"{#}'''", OmmlMark::After, "\u2034"},
    {"\\overset{\\frown}{#}", OmmlMark::Accent, "\u0311"},
    {"\\overset{\\smile}{#}", OmmlMark::Accent, "\u0306"},
    {"\\xcancel{#}", OmmlMark::Strike, "m:strikeBLTR"},
    {"\\cancel{#}", OmmlMark::Strike, "m:strikeBLTR"},
    {"\\bcancel{#}", OmmlMark::Strike, "m:strikeTLBR"},
    {"\\ddddot{#}", OmmlMark::Accent, "\u20DC"},
    {"\\underset{\\cdot}{#}", OmmlMark::Under, "\u22C5"},
    {"\\underset{\\cdot\\cdot}{#}", OmmlMark::Under, "\u22C5\u22C5"},
    {"\\underset{\\cdot\\cdot\\cdot}{#}", OmmlMark::Under, "\u22C5\u22C5\u22C5"},
    {"\\underset{\\cdot\\cdot\\cdot\\cdot}{#}", OmmlMark::Under, "\u22C5\u22C5\u22C5\u22C5"},
    {"\\underline{#}", OmmlMark::UnderBar, ""},
    {"\\underset{\\sim}{#}", OmmlMark::Under, "\u223C"},
    {"\\underset{\\frown}{#}", OmmlMark::Under, "\u2322"},
    {"\\underset{\\smile}{#}", OmmlMark::Under, "\u2323"},
    {"\\underrightarrow{#}", OmmlMark::Under, "\u2192"},
    {"\\underleftarrow{#}", OmmlMark::Under, "\u2190"},
    {"\\underleftrightarrow{#}", OmmlMark::Under, "\u2194"},
    {"\\underset{\\rightharpoonup}{#}", OmmlMark::Under, "\u21C0"},
    {"\\underset{\\leftharpoonup}{#}", OmmlMark::Under, "\u21BC"},
}};

const MarkColumns &markOf(int type)
{
    return kMarks[type >= 0 && type < int(kMarks.size()) ? size_t(type) : 0];
}

std::string replacedContent(const char *pattern, const std::string &content)
{
    std::string out;
    for (const char *p = pattern; *p; ++p) {
        if (*p == '#')
            out += content;
        else
            out += *p;
    }
    return out;
}

bool isLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Letters TeX sets in italic without being asked.
bool italicByDefault(char32_t c) { return isLatinLetter(c) || (c >= U'\u03B1' && c <= U'\u03F5'); }
bool takesFace(char32_t c) { return isDigit(c) || italicByDefault(c) || (c >= U'\u0391' && c <= U'\u03A9'); }

std::string latexOfCharacter(char32_t c)
{
    if (isLatinLetter(c) || isDigit(c))
        return std::string(1, char(c));
    switch (c) {
    case U'{': return "\\{";
    case U'}': return "\\}";
    case U'\\': return "\\backslash ";
    case U'#': return "\\#";
    case U'$': return "\\$";
    case U'%': return "\\%";
    // The engine reads a bare "@" only inside command names; its control
    // symbol draws the character.
    case U'@': return "\\@";
    case U'&': return "\\&";
    case U'_': return "\\_";
    case U'^': return "\\hat{}";
    case U'~': return "\\sim ";
    case U' ': return "\\ ";
    case U'\u2212': return "-";
    case U'\'': return "'";
    default: break;
    }
    if (auto command = latexCommandOf(c))
        return "\\" + std::string(*command) + " ";
    if (c < 0x20 || c == 0x7F)
        return {};
    return utf8Of(c);
}

// The face command a character needs in math mode, or none.
const char *latexFace(char32_t c, bool bold, bool italic)
{
    if (!takesFace(c))
        return bold ? "boldsymbol" : nullptr;
    if (bold)
        return italic ? "boldsymbol" : "mathbf";
    if (italic != italicByDefault(c))
        return italic ? "mathit" : "mathrm";
    return nullptr;
}

std::string latexOfContent(const std::u32string &content, const FragmentStyle &style)
{
    std::string out;
    const char *open = nullptr;
    for (char32_t c : content) {
        const char *face = latexFace(c, style.bold, style.italic);
        if (face != open) {
            if (open)
                out += '}';
            if (face)
                out += std::string("\\") + face + "{";
            open = face;
        }
        out += latexOfCharacter(c);
    }
    if (open)
        out += '}';
    return out;
}

std::string hexColour(const FragmentStyle &style)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", style.red & 0xFF, style.green & 0xFF, style.blue & 0xFF);
    return hex;
}

std::string latexOfFragment(const TextFragment &fragment)
{
    const FragmentStyle style = fragmentStyleOf(fragment.attribute());
    std::string out = latexOfContent(codePointsOf(fragment.content()), style);
    for (const Embellishment &mark : fragment.embellishment())
        out = replacedContent(markOf(mark.type()).latex, out);
    if (style.coloured) {
        // A colour defined by rgb components reads alike in xcolor and in our
        // engine; a component of (c + 0.5) / 255 comes back as c in both.
        char rgb[64];
        const auto part = [](unsigned c) { return std::min(1.0, (c + 0.5) / 255.0); };
        std::snprintf(rgb, sizeof rgb, "%.5f,%.5f,%.5f", part(style.red), part(style.green), part(style.blue));
        const std::string name = "tq" + hexColour(style);
        out = "\\definecolor{" + name + "}{rgb}{" + rgb + "}\\textcolor{" + name + "}{" + out + "}";
    }
    return out;
}

std::string ommlRun(const std::string &utf8, const FragmentStyle &style, bool anyItalic)
{
    std::string run = "<m:r>";
    const char *sty = style.bold ? (style.italic && anyItalic ? "bi" : "b") : (style.italic && anyItalic ? "i" : "p");
    run += std::string("<m:rPr><m:sty m:val=\"") + sty + "\"/></m:rPr>";
    if (style.coloured)
        run += "<w:rPr><w:color w:val=\"" + hexColour(style) + "\"/></w:rPr>";
    run += "<m:t xml:space=\"preserve\">" + xmlEscaped(utf8) + "</m:t></m:r>";
    return run;
}

std::string ommlOfFragment(const TextFragment &fragment)
{
    const FragmentStyle style = fragmentStyleOf(fragment.attribute());
    bool anyItalic = false;
    std::string content;
    for (char32_t c : codePointsOf(fragment.content())) {
        anyItalic = anyItalic || takesFace(c);
        content += c == U'\u2212' ? std::string("\u2212") : utf8Of(c);
    }
    std::string out = ommlRun(content, style, anyItalic);
    for (const Embellishment &e : fragment.embellishment()) {
        const MarkColumns &mark = markOf(e.type());
        switch (mark.omml) {
        case OmmlMark::Accent:
            out = std::string("<m:acc><m:accPr><m:chr m:val=\"") + mark.ommlText + "\"/></m:accPr><m:e>" + out +
                  "</m:e></m:acc>";
            break;
        case OmmlMark::After:
            out += ommlRun(mark.ommlText, style, false);
            break;
        case OmmlMark::Strike:
            out = std::string("<m:borderBox><m:borderBoxPr><m:hideTop m:val=\"1\"/><m:hideBot m:val=\"1\"/>"
                              "<m:hideLeft m:val=\"1\"/><m:hideRight m:val=\"1\"/><") +
                  mark.ommlText + " m:val=\"1\"/></m:borderBoxPr><m:e>" + out + "</m:e></m:borderBox>";
            break;
        case OmmlMark::UnderBar:
            out = "<m:bar><m:barPr><m:pos m:val=\"bot\"/></m:barPr><m:e>" + out + "</m:e></m:bar>";
            break;
        case OmmlMark::Under:
            out = "<m:limLow><m:e>" + out + "</m:e><m:lim>" + ommlRun(mark.ommlText, {}, false) + "</m:lim></m:limLow>";
            break;
        }
    }
    return out;
}

}  // namespace

std::string utf8Of(char32_t c)
{
    return wideToUtf8(std::wstring(1, wchar_t(c)));
}

std::string latexEscaped(const std::string &utf8)
{
    std::string out;
    for (char32_t c : codePointsOf(utf8))
        out += latexOfCharacter(c);
    return out;
}

std::string xmlEscaped(const std::string &utf8)
{
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters have no place in XML 1.0.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
                out += c;
        }
    }
    return out;
}

FragmentStyle fragmentStyleOf(const TextAttribute &attribute)
{
    FragmentStyle style;
    const Font &font = attribute.font();
    NativeData::FontStyleRequest request{400, 5, NativeData::Slant::Italic};
    if (font.version() >= 2)
        request = NativeData::styleOfFont(font);
    else if (auto named = NativeData::styleOfName(font.stylename()))
        request = *named;
    style.bold = request.weight >= 600;
    style.italic = request.slant != NativeData::Slant::Upright;
    const Color &c = attribute.forcegroundcolor();
    const auto scale = [&c](unsigned v) { return std::min(v, 255u) * std::min(c.alpha(), 255u) / 255; };
    style.red = scale(c.red());
    style.green = scale(c.green());
    style.blue = scale(c.blue());
    style.coloured = style.red || style.green || style.blue;
    return style;
}

std::string textInLanguage(const Text &text, FormulaLanguage language)
{
    std::string out;
    for (const TextFragment &fragment : text.fragmentlist()) {
        if (fragment.content().empty())
            continue;
        out += language == FormulaLanguage::Latex ? latexOfFragment(fragment) : ommlOfFragment(fragment);
    }
    return out;
}
