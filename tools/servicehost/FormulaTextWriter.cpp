#include "tools/servicehost/FormulaTextWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "editor/view/CharacterClass.h"
#include "editor/view/FunctionNames.h"
#include "proto/TextAttributeRules.h"
#include "tex/core/utils/Utf.h"
#include "tools/servicehost/LatexSymbolTable.h"
#include "tools/servicehost/OperatorRoomSpaces.h"

// The engine's wide strings hold UTF-16, so a character beyond the BMP
// arrives as a surrogate pair and is joined here.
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

namespace {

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

// Greek letters that look like Latin ones, which LaTeX has no command for.
char32_t latinLookAlike(char32_t c)
{
    static constexpr std::u32string_view kGreek =
        U"\u0391\u0392\u0395\u0396\u0397\u0399\u039A\u039C\u039D\u039F\u03A1\u03A4\u03A7\u03BF";
    static constexpr std::u32string_view kLatin = U"ABEZHIKMNOPTXo";
    const size_t at = kGreek.find(c);
    return at == std::u32string_view::npos ? c : kLatin[at];
}

// The mathematical alphanumerics as LaTeX spells them with amsmath and
// amssymb, by their alphabets' commands (the letters Unicode keeps in the
// Letterlike Symbols block are in latexSpellingOf). Empty for a character
// LaTeX has no such spelling of (small script and blackboard letters,
// blackboard digits, the sans-serif italics).
std::string latexOfAlphanumeric(char32_t c)
{
    // Latin alphabets of 52 letters, capitals first.
    struct Alphabet {
        char32_t first;
        const char *open, *close;
        bool capitalsOnly;
    };
    static constexpr Alphabet kLatin[] = {
        {U'\U0001D400', "\\mathbf{", "}", false},
        {U'\U0001D434', "", "", false},
        {U'\U0001D468', "\\boldsymbol{", "}", false},
        {U'\U0001D49C', "\\mathcal{", "}", true},
        {U'\U0001D4D0', "\\boldsymbol{\\mathcal{", "}}", true},
        {U'\U0001D504', "\\mathfrak{", "}", false},
        {U'\U0001D538', "\\mathbb{", "}", true},
        {U'\U0001D56C', "\\boldsymbol{\\mathfrak{", "}}", false},
        {U'\U0001D5A0', "\\mathsf{", "}", false},
        {U'\U0001D5D4', "\\boldsymbol{\\mathsf{", "}}", false},
        {U'\U0001D670', "\\mathtt{", "}", false},
    };
    for (const Alphabet &a : kLatin) {
        if (c >= a.first && c < a.first + 52) {
            const unsigned i = unsigned(c - a.first);
            if (a.capitalsOnly && i >= 26)
                return {};
            return std::string(a.open) + char(i < 26 ? 'A' + i : 'a' + (i - 26)) + a.close;
        }
    }
    // Digits: bold, blackboard (none), sans-serif, sans-serif bold, monospace.
    static constexpr std::array<std::pair<const char *, const char *>, 5> kDigits{{{"\\mathbf{", "}"},
                                                                                   {nullptr, nullptr},
                                                                                   {"\\mathsf{", "}"},
                                                                                   {"\\boldsymbol{\\mathsf{", "}}"},
                                                                                   {"\\mathtt{", "}"}}};
    if (c >= U'\U0001D7CE' && c <= U'\U0001D7FF') {
        const unsigned i = unsigned(c - U'\U0001D7CE');
        const auto &[open, close] = kDigits[i / 10];
        return open ? std::string(open) + char('0' + i % 10) + close : std::string();
    }
    // Greek in bold, italic and bold italic: 25 capitals (the theta symbol
    // after rho), nabla, 25 small letters, partial, six variants.
    static constexpr char32_t kGreekBlocks[] = {U'\U0001D6A8', U'\U0001D6E2', U'\U0001D71C'};
    static constexpr std::u32string_view kVariants = U"\u2202\u03F5\u03D1\u03F0\u03D5\u03F1\u03D6";
    for (size_t block = 0; block < 3; ++block) {
        const char32_t first = kGreekBlocks[block];
        if (c < first || c >= first + 58)
            continue;
        const unsigned i = unsigned(c - first);
        char32_t base;
        if (i < 25)
            base = i == 17 ? 0 : U'\u0391' + i;
        else if (i == 25)
            base = U'\u2207';
        else if (i < 51)
            base = U'\u03B1' + (i - 26);
        else
            base = kVariants[i - 51];
        const auto command = latexCommandOf(base);
        if (!base || (!command && latinLookAlike(base) == base))
            return {};
        const bool capital = i < 25;
        std::string letter = command ? "\\" + std::string(*command) + " " : std::string(1, char(latinLookAlike(base)));
        // Italic capitals: the amsmath slanted ones, the Latin look-alikes
        // italic by themselves; bold upright capitals with \mathbf; small
        // letters are italic in LaTeX, bold ones with \boldsymbol.
        const bool italic = block != 0;
        if (capital && italic && command)
            letter = "\\var" + letter.substr(1);
        if (block == 0)
            return (capital ? "\\mathbf{" : "\\boldsymbol{") + letter + "}";
        return block == 2 ? "\\boldsymbol{" + letter + "}" : letter;
    }
    return {};
}

// Characters amsmath and amssymb have no command for, spelled with what they
// have; a few pdflatex reads in text.
std::string composedLatex(char32_t c)
{
    if (auto spelling = latexSpellingOf(c))
        return std::string(*spelling);
    static constexpr std::u32string_view kText = U"\u00A2\u00A3\u00A5\u00A7\u00A9\u00AE\u00B0\u00B6\u20AC\u2122";
    if (kText.find(c) != std::u32string_view::npos)
        return "\\text{" + utf8Of(c) + "}";
    return latexOfAlphanumeric(c);
}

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
    if (std::string composed = composedLatex(c); !composed.empty())
        return composed;
    return utf8Of(c);
}

// What \mathbf makes bold; a small Greek letter keeps its face under it.
bool inBoldAlphabet(char32_t c)
{
    return isLatinLetter(c) || isDigit(c) || (c >= U'\u0391' && c <= U'\u03A9');
}

// The face command a character needs in math mode, or none.
const char *latexFace(char32_t c, bool bold, bool italic)
{
    if (!takesFace(c))
        return bold ? "boldsymbol" : nullptr;
    if (bold)
        return italic || !inBoldAlphabet(c) ? "boldsymbol" : "mathbf";
    if (italic != italicByDefault(c))
        return italic ? "mathit" : "mathrm";
    return nullptr;
}

// Text without a font of its own takes the editor's faces: Latin and Greek
// letters italic, everything else upright, function names upright.
bool italicInEditor(char32_t c)
{
    const uint32_t cls = characterClass(uint32_t(c));
    return cls >= 1 && cls <= 3;
}

// The length of the function name starting at `at`, longest first as the
// editor matches them; 0 for none.
size_t functionNameAt(const std::u32string &content, size_t at)
{
    size_t longest = 0;
    for (std::u16string_view name : kFunctionNames) {
        if (name.size() <= longest || at + name.size() > content.size())
            continue;
        if (std::equal(name.begin(), name.end(), content.begin() + std::ptrdiff_t(at),
                       [](char16_t a, char32_t b) { return char32_t(a) == b; }))
            longest = name.size();
    }
    return longest;
}

// The function names LaTeX has an operator command for.
constexpr std::array<std::string_view, 32> kOperatorCommands{
    "sin",  "cos",  "tan", "csc", "sec", "cot", "arcsin", "arccos", "arctan", "sinh",  "cosh",
    "tanh", "coth", "log", "ln",  "lg",  "exp", "lim",    "min",    "max",    "sup",   "inf",
    "arg",  "ker",  "dim", "hom", "det", "Pr",  "gcd",    "deg",    "limsup", "liminf"};

std::string latexFunctionName(const std::u32string &name, bool bold)
{
    std::string ascii;
    for (char32_t c : name)
        ascii += char(c);
    if (bold)
        return "\\mathbf{" + ascii + "}";
    if (std::find(kOperatorCommands.begin(), kOperatorCommands.end(), ascii) != kOperatorCommands.end())
        return "\\" + ascii + " ";
    return "\\operatorname{" + ascii + "}";
}

// The slanted capital Greek letters have commands of their own, which
// typeset alike with and without unicode-math; empty for others.
std::string italicCapitalGreek(char32_t c)
{
    static constexpr std::array<std::string_view, 11> kSlanted{
        "Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon", "Phi", "Psi", "Omega"};
    const auto command = latexCommandOf(c);
    if (!command || std::find(kSlanted.begin(), kSlanted.end(), *command) == kSlanted.end())
        return {};
    return "\\var" + std::string(*command) + " ";
}

// One piece of a text's LaTeX: a character with the face command it needs
// (none for the default), or a marked or function-name piece written whole.
struct LatexPiece
{
    std::string latex;
    const char *face = nullptr;
    bool whole = false;
    std::string colour;  // the \textcolor name, empty for black
};

void appendContent(const std::u32string &content, const FragmentStyle &style, const std::string &colour,
                   std::vector<LatexPiece> &pieces)
{
    for (size_t i = 0; i < content.size(); ++i) {
        if (style.automatic) {
            if (const size_t n = functionNameAt(content, i)) {
                pieces.push_back({latexFunctionName(content.substr(i, n), style.bold), nullptr, true, colour});
                i += n - 1;
                continue;
            }
        }
        const char32_t c = latinLookAlike(content[i]);
        const bool italic = style.automatic ? italicInEditor(content[i]) : style.italic;
        const char *face = latexFace(c, style.bold, italic);
        if (face && face == std::string_view("mathit")) {
            if (const std::string slanted = italicCapitalGreek(c); !slanted.empty()) {
                pieces.push_back({slanted, nullptr, false, colour});
                continue;
            }
        }
        pieces.push_back({latexOfCharacter(c), face, false, colour});
    }
}

std::string hexColour(const FragmentStyle &style)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", style.red & 0xFF, style.green & 0xFF, style.blue & 0xFF);
    return hex;
}

std::string colourName(const FragmentStyle &style)
{
    return style.coloured ? "tq" + hexColour(style) : std::string();
}

std::string colourDefinition(const FragmentStyle &style)
{
    // A colour defined by rgb components reads alike in xcolor and in our
    // engine; a component of (c + 0.5) / 255 comes back as c in both.
    char rgb[64];
    const auto part = [](unsigned c) { return std::min(1.0, (c + 0.5) / 255.0); };
    std::snprintf(rgb, sizeof rgb, "%.5f,%.5f,%.5f", part(style.red), part(style.green), part(style.blue));
    return "\\definecolor{" + colourName(style) + "}{rgb}{" + rgb + "}";
}

// Characters of one face share one command and one colour one \textcolor,
// across fragment boundaries, so the same formula is spelled the same
// however its text was typed.
std::string latexOfPieces(const std::vector<LatexPiece> &pieces, const std::vector<std::string> &definitions)
{
    std::string out;
    size_t d = 0;
    for (size_t i = 0; i < pieces.size();) {
        size_t end = i;
        while (end < pieces.size() && pieces[end].colour == pieces[i].colour)
            ++end;
        std::string run;
        const char *open = nullptr;
        for (size_t j = i; j < end; ++j) {
            const LatexPiece &piece = pieces[j];
            const char *face = piece.whole ? nullptr : piece.face;
            if (face != open || piece.whole) {
                if (open)
                    run += '}';
                if (face)
                    run += std::string("\\") + face + "{";
                open = face;
            }
            run += piece.latex;
        }
        if (open)
            run += '}';
        if (!pieces[i].colour.empty())
            run = definitions[d++] + "\\textcolor{" + pieces[i].colour + "}{" + run + "}";
        out += run;
        i = end;
    }
    return out;
}

// The typed spaces of the text that LaTeX leaves out, by character over its
// non-empty fragments.
std::vector<bool> spacesLeftOut(const Text &text, TextNeighbours neighbours)
{
    std::vector<TypedCharacter> characters;
    for (const TextFragment &fragment : text.fragmentlist()) {
        if (fragment.content().empty())
            continue;
        const bool math = !fragment.attribute().has_font() && fragment.embellishment_size() == 0;
        for (char32_t c : codePointsOf(fragment.content()))
            characters.push_back({c, math});
    }
    return spacesInOperatorRooms(characters, neighbours.constructBefore, neighbours.constructAfter,
                                 text.script_level() > 0);
}

std::string latexOfText(const Text &text, TextNeighbours neighbours)
{
    const std::vector<bool> dropped = spacesLeftOut(text, neighbours);
    size_t character = 0;
    std::vector<LatexPiece> pieces;
    std::vector<std::string> definitions;  // one per coloured run, in order
    std::string lastColour;
    const auto colourRun = [&](const FragmentStyle &style) {
        const std::string name = colourName(style);
        if (!name.empty() && name != lastColour)
            definitions.push_back(colourDefinition(style));
        lastColour = name;
        return name;
    };
    for (const TextFragment &fragment : text.fragmentlist()) {
        if (fragment.content().empty())
            continue;
        const FragmentStyle style = fragmentStyleOf(fragment.attribute());
        const std::u32string content = codePointsOf(fragment.content());
        if (fragment.embellishment_size() == 0) {
            std::u32string kept;
            for (char32_t c : content) {
                if (!dropped[character++])
                    kept += c;
            }
            appendContent(kept, style, colourRun(style), pieces);
            continue;
        }
        character += content.size();
        // A mark covers its fragment: written whole, its faces inside.
        std::vector<LatexPiece> inner;
        appendContent(content, style, {}, inner);
        std::string marked = latexOfPieces(inner, {});
        for (const Embellishment &mark : fragment.embellishment())
            marked = replacedContent(markOf(mark.type()).latex, marked);
        pieces.push_back({marked, nullptr, true, colourRun(style)});
    }
    return latexOfPieces(pieces, definitions);
}

std::string ommlRun(const std::string &utf8, const FragmentStyle &style, const char *sty)
{
    std::string run = "<m:r>";
    if (sty)
        run += std::string("<m:rPr><m:sty m:val=\"") + sty + "\"/></m:rPr>";
    if (style.coloured)
        run += "<w:rPr><w:color w:val=\"" + hexColour(style) + "\"/></w:rPr>";
    run += "<m:t xml:space=\"preserve\">" + xmlEscaped(utf8) + "</m:t></m:r>";
    return run;
}

// A mark's character: upright, bold with its fragment.
std::string ommlMarkRun(const std::string &utf8, const FragmentStyle &style)
{
    return ommlRun(utf8, style, style.bold ? "b" : "p");
}

// Runs of one style; a function name is a run of its own, kept whole.
struct OmmlSegment
{
    std::u32string text;
    const char *sty = nullptr;
    bool word = false;
};

std::vector<OmmlSegment> ommlSegments(const std::u32string &content, const FragmentStyle &style)
{
    std::vector<OmmlSegment> out;
    // A fixed face is one style for the whole fragment; without one, Office's
    // own default (italic letters, upright digits) is the editor's, and only
    // function names need upright.
    const char *fixed = nullptr;
    if (!style.automatic) {
        const bool anyItalic = std::any_of(content.begin(), content.end(), takesFace);
        fixed = style.bold ? (style.italic && anyItalic ? "bi" : "b") : (style.italic && anyItalic ? "i" : "p");
    }
    for (size_t i = 0; i < content.size(); ++i) {
        if (style.automatic) {
            if (const size_t n = functionNameAt(content, i)) {
                out.push_back({content.substr(i, n), "p", true});
                i += n - 1;
                continue;
            }
        }
        if (out.empty() || out.back().word || out.back().sty != fixed)
            out.push_back({{}, fixed, false});
        out.back().text += content[i];
    }
    return out;
}

std::string ommlOfSegments(const std::vector<OmmlSegment> &segments, const FragmentStyle &style)
{
    std::string out;
    for (const OmmlSegment &segment : segments) {
        std::string utf8;
        for (char32_t c : segment.text)
            utf8 += utf8Of(c);
        out += ommlRun(utf8, style, segment.sty);
    }
    return out;
}

// One element taken off the front or the back of the segments: a character
// of a plain run, or a whole word.
std::vector<OmmlSegment> splitElement(std::vector<OmmlSegment> &segments, bool front)
{
    OmmlSegment &edge = front ? segments.front() : segments.back();
    OmmlSegment piece = edge;
    if (!edge.word && edge.text.size() > 1) {
        piece.text = front ? edge.text.substr(0, 1) : edge.text.substr(edge.text.size() - 1);
        edge.text.erase(front ? 0 : edge.text.size() - 1, 1);
    } else if (front) {
        segments.erase(segments.begin());
    } else {
        segments.pop_back();
    }
    return {piece};
}

// The fragment's runs; with `last`, the element a script after the fragment
// takes as its base is left out and put there: the last character, or the
// function name or marked fragment it ends with.
// With `first`, the fragment's first element goes there; with `last`, its
// last element of those left. A marked fragment is one element.
std::string ommlOfFragment(const TextFragment &fragment, std::string *last = nullptr, std::string *first = nullptr)
{
    const FragmentStyle style = fragmentStyleOf(fragment.attribute());
    std::vector<OmmlSegment> segments = ommlSegments(codePointsOf(fragment.content()), style);
    if ((first || last) && fragment.embellishment_size() == 0 && !segments.empty()) {
        if (first)
            *first = ommlOfSegments(splitElement(segments, true), style);
        if (last && !segments.empty())
            *last = ommlOfSegments(splitElement(segments, false), style);
        return ommlOfSegments(segments, style);
    }
    std::string out = ommlOfSegments(segments, style);
    for (const Embellishment &e : fragment.embellishment()) {
        const MarkColumns &mark = markOf(e.type());
        switch (mark.omml) {
        case OmmlMark::Accent:
            out = std::string("<m:acc><m:accPr><m:chr m:val=\"") + mark.ommlText + "\"/></m:accPr><m:e>" + out +
                  "</m:e></m:acc>";
            break;
        case OmmlMark::After:
            out += ommlMarkRun(mark.ommlText, style);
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
            out = "<m:limLow><m:e>" + out + "</m:e><m:lim>" + ommlMarkRun(mark.ommlText, {}) + "</m:lim></m:limLow>";
            break;
        }
    }
    if (first || last) {
        *(first ? first : last) = out;
        return {};
    }
    return out;
}

} // namespace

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
    style.automatic = !attribute.has_font();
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

void ommlTextParts(const Text &text, std::string &head, std::string &last, std::string *first)
{
    head.clear();
    last.clear();
    if (first)
        first->clear();
    int end = text.fragmentlist_size() - 1;
    while (end >= 0 && text.fragmentlist(end).content().empty())
        --end;
    int begin = 0;
    while (begin < end && text.fragmentlist(begin).content().empty())
        ++begin;
    for (int i = 0; i < end; ++i) {
        if (!text.fragmentlist(i).content().empty())
            head += ommlOfFragment(text.fragmentlist(i), nullptr, i == begin ? first : nullptr);
    }
    if (end >= 0)
        head += ommlOfFragment(text.fragmentlist(end), &last, begin == end ? first : nullptr);
}

bool isOperatorCommand(const std::string &latex)
{
    if (latex.size() < 3 || latex.front() != '\\' || latex.back() != ' ')
        return false;
    const std::string_view name = std::string_view(latex).substr(1, latex.size() - 2);
    return std::find(kOperatorCommands.begin(), kOperatorCommands.end(), name) != kOperatorCommands.end();
}

std::string textInLanguage(const Text &text, FormulaLanguage language, TextNeighbours neighbours)
{
    if (language == FormulaLanguage::Latex)
        return latexOfText(text, neighbours);
    std::string out;
    for (const TextFragment &fragment : text.fragmentlist()) {
        if (!fragment.content().empty())
            out += ommlOfFragment(fragment);
    }
    return out;
}
