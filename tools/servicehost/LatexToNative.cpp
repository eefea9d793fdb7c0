/*
 * Turns LaTeX into the editor's native equation data by letting the engine parse it and walking
 * the element tree that comes out. latexToNative starts the parser once per process, refuses LaTeX
 * whose braces, fences or environments do not pair up, and runs a NativeBuilder inside the parse
 * callback. The builder's convert picks a branch by element class: characters gather in an open
 * text run, and a construct closes that run before it is appended, which keeps the reading order.
 * Style travels down the recursion as an argument, while the slot's size, a pending \not and the
 * depth counters are members of the builder. Elements without a native counterpart are noted in
 * skipped and do not fail the conversion; too deep a tree or output that does not pass
 * checkNativeData does.
 */
#include "tools/servicehost/LatexToNative.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "proto/DelimiterGlyphs.h"
#include "proto/NativeDataPacking.h"
#include "proto/NativeDataReader.h"
#include "proto/TextAttributeRules.h"
#include "render/LatexResourceFolders.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/units/Units.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/AccentedElement.h"
#include "tex/element/ArrowElements.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CancelElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/FenceElements.h"
#include "tex/element/Formula.h"
#include "tex/element/FractionElement.h"
#include "tex/element/FrameElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/MultlineElement.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RadicalElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TextElement.h"
#include "tex/element/UnderOverElements.h"
#include "tex/element/VRowElement.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXContext.h"
#include "tools/servicehost/LatexSymbolTable.h"
#include "tools/servicehost/PaddingSpaces.h"

namespace {

using namespace EquationModel;
using element::Element;
using ElementPtr = std::shared_ptr<Element>;

// Auto leaves the choice to the single character, through italicByDefault: under it x is italic
// and 2 is upright. The other two values override that for letters and digits alike.
enum class Slant { Auto, Upright, Italic };

// The part of a style that a math alphabet must be able to undo for symbols. Colour is left out
// because it applies to letters and symbols alike.
struct Face {
    bool bold = false;
    Slant slant = Slant::Auto;
};

// The letter alphabets the editor has no face for, whose letters the math
// font has as characters of their own.
enum class LetterAlphabet { None, DoubleStruck, Script, Fraktur };

// Two LaTeX names lead to one alphabet in the first two cases, so \mathds looks like \mathbb and
// \mathscr like \mathcal. Any other style name gives None, which means the letters stay as they
// are.
LetterAlphabet letterAlphabetOf(const std::string &textStyle)
{
    if (textStyle == "mathbb" || textStyle == "mathds")
        return LetterAlphabet::DoubleStruck;
    if (textStyle == "mathcal" || textStyle == "mathscr")
        return LetterAlphabet::Script;
    if (textStyle == "mathfrak")
        return LetterAlphabet::Fraktur;
    return LetterAlphabet::None;
}

// What the LaTeX around a character says about it.
struct Style
{
    // Becomes font weight 700 instead of 400 in attributeFor; for script and Fraktur letters
    // convert uses it to choose the bold characters instead.
    bool bold = false;
    Slant slant = Slant::Auto;
    // None keeps whatever colour the request's attribute has; a value is written with full
    // opacity.
    std::optional<uint32_t> colour;  // 0xRRGGBB
    // Set by \mathbb and its kin for what they enclose. A CharElement that names an alphabet in
    // its own textStyle takes that one before this.
    LetterAlphabet letters = LetterAlphabet::None;
    // Under a math alphabet (\mathbf, \mathit, \mathrm, \mathsf, \mathtt):
    // the face from outside it, which the symbols keep, as the engine sets
    // them (an alphabet changes only letters, digits and capital Greek).
    std::optional<Face> symbolFace;
};

// The style a symbol takes: under \mathbf the face from outside it, but for
// the capital Greek letters, which the alphabet changes with the Latin ones.
Style symbolStyle(const Style &style, const std::string &name = {})
{
    // In \mathbf{x+\delta} the style is bold and symbolFace holds the face outside: x is written
    // bold, while + and \delta get the outer weight and slant. Callers without a symbol name leave
    // it empty and so take the outside face whenever there is one.
    if (!style.symbolFace || fontManager::isGreekCapitalName(name))
        return style;
    // Only weight and slant go back. The colour stays, and so does symbolFace, so applying this
    // function twice gives the same result as once.
    Style kept = style;
    kept.bold = style.symbolFace->bold;
    kept.slant = style.symbolFace->slant;
    return kept;
}

// The style under a font switch. It starts from the face outside any math
// alphabet around it, which it replaces, as in the engine
// (\mathbf{\mathit{x}} is not bold); as an alphabet it leaves the symbols
// in that face, otherwise (\boldsymbol, switches in text) it changes them too.
Style switched(const Style &style, bool alphabet, void (*adjust)(Style &))
{
    // Traced for \mathbf{\mathit{x}}: the outer call leaves bold set and symbolFace not bold; the
    // inner call starts from that symbolFace, so bold is off again before adjust makes the slant
    // italic. Starting from style itself would add the faces up.
    Style out = symbolStyle(style);
    // Has to be taken before adjust runs, since afterwards out holds the switched face and symbols
    // under an alphabet would be changed along with the letters.
    const Face outside{out.bold, out.slant};
    // Every switch ends \mathbb and its kin (\mathbb{\mathbf{R}} is a bold R).
    out.letters = LetterAlphabet::None;
    adjust(out);
    // With no symbolFace, symbolStyle returns the switched style as it is, which is how
    // \boldsymbol reaches symbols too.
    out.symbolFace = alphabet ? std::optional(outside) : std::nullopt;
    return out;
}

// Sans-serif and typewriter letters are upright unless a switch made them italic.
void uprightUnlessItalic(Style &s)
{
    // Only Auto is replaced, so a sans-serif switch inside \textit keeps its italic slant.
    if (s.slant == Slant::Auto)
        s.slant = Slant::Upright;
}

template <class T>
const T *as(const ElementPtr &e)
{
    // Gives null for a null element as well as for another class, so callers need no check of
    // their own. Derived classes match too, which makes the order of tests in convert matter. The
    // pointer is borrowed: where a caller passes the temporary from unwrapped, it is the tree that
    // keeps the element alive.
    return dynamic_cast<const T *>(e.get());
}

// Latin letters and the range from small alpha to U+03F5, which takes in variants such as U+03D1,
// are italic unless something says otherwise. Capital Greek, digits and operators fall outside, so
// \Gamma comes out upright.
bool italicByDefault(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'\u03B1' && c <= U'\u03F5'); }

// The letter `pairs` (each letter followed by its character) gives `c`, else `inBlock`.
char32_t letterlikeOr(std::u32string_view pairs, char32_t c, char32_t inBlock)
{
    // Steps two characters at a time and reads the one after i, so pairs must have an even length.
    for (size_t i = 0; i < pairs.size(); i += 2) {
        if (pairs[i] == c)
            return pairs[i + 1];
    }
    return inBlock;
}

// A letter in one of those alphabets, as the engine draws it: blackboard and
// script capitals only (their small letters and digits are the plain ones),
// Fraktur capitals and small letters; bold script and Fraktur under
// \boldsymbol. 0 for a character the alphabet leaves as it is. Unicode keeps
// some of these letters in the Letterlike Symbols block.
char32_t alphabetLetter(char32_t c, LetterAlphabet alphabet, bool bold)
{
    const bool capital = c >= U'A' && c <= U'Z';
    const bool small = c >= U'a' && c <= U'z';
    switch (alphabet) {
    case LetterAlphabet::None: return 0;
    case LetterAlphabet::DoubleStruck: {
        if (!capital)
            return 0;
        // Unicode's block of mathematical letters leaves gaps where a letter already had a
        // character elsewhere, and plain counting would land in one. A gives U+1D538 and B U+1D539
        // by counting, but R would give the unassigned U+1D549, so the list supplies U+211D.
        static constexpr std::u32string_view kOutside = U"C\u2102H\u210DN\u2115P\u2119Q\u211AR\u211DZ\u2124";
        return letterlikeOr(kOutside, c, U'\U0001D538' + (c - U'A'));
    }
    case LetterAlphabet::Script: {
        if (!capital)
            return 0;
        // The bold script capitals have no gaps, so the offset alone is enough: B gives U+1D4D1.
        if (bold)
            return U'\U0001D4D0' + (c - U'A');
        static constexpr std::u32string_view kOutside = U"B\u212CE\u2130F\u2131H\u210BI\u2110L\u2112M\u2133R\u211B";
        return letterlikeOr(kOutside, c, U'\U0001D49C' + (c - U'A'));
    }
    case LetterAlphabet::Fraktur: {
        if (!capital && !small)
            return 0;
        // Fraktur capitals and small letters follow one another in a single run of 52, so a has
        // index 26 and becomes U+1D51E. The bold run is laid out in the same way, but without
        // gaps.
        const char32_t index = capital ? c - U'A' : 26 + (c - U'a');
        if (bold)
            return U'\U0001D56C' + index;
        static constexpr std::u32string_view kOutside = U"C\u212DH\u210CI\u2111R\u211CZ\u2128";
        return letterlikeOr(kOutside, c, U'\U0001D504' + index);
    }
    }
    return 0;
}

// Symbol names of the engine to characters: the inverse of its own
// character-to-symbol map (lowest character first), then our table.
std::optional<char32_t> codePointOfSymbolName(const std::string &name)
{
    // Built on the first call and kept for the life of the process. The engine must have been
    // started by then: with no context the map would stay empty from then on, and names would be
    // found only through the fallbacks below. latexToNative starts the parser before it creates a
    // builder.
    static const std::map<std::string, char32_t> names = [] {
        std::map<std::string, char32_t> out;
        if (tex::TeXContext *context = LaTeXEngine::instance()->context()) {
            for (const auto &[code, symbol] : context->characterToSymbol) {
                // emplace does not replace, so the first code met for a name stays. Codes from
                // U+FF00 upwards are passed over and never become the character of a symbol.
                if (code < 0xFF00)
                    out.emplace(symbol, char32_t(code));
            }
        }
        return out;
    }();
    if (auto it = names.find(name); it != names.end())
        return it->second;
    if (name == "cdotp")
        return U'\u22C5';
    // Names the engine gives what pdflatex spells in text or builds of parts.
    if (name == "ldotp")
        return U'.';
    if (name == "texteuro" || name == "euro")
        return U'\u20AC';
    return codePointOfLatexSymbol(name);
}

// Characters with a stroke through them, as \not before them asks.
char32_t negated(char32_t c)
{
    // Returns 0 for a character without a struck form here; NativeBuilder::character then writes
    // the character followed by a combining stroke.
    switch (c) {
    case U'\u2208': return U'\u2209';
    case U'=': return U'\u2260';
    case U'\u2261': return U'\u2262';
    case U'\u2282': return U'\u2284';
    case U'\u2283': return U'\u2285';
    case U'\u2286': return U'\u2288';
    case U'\u2287': return U'\u2289';
    case U'\u2203': return U'\u2204';
    case U'<': return U'\u226E';
    case U'>': return U'\u226F';
    default: return 0;
    }
}

bool isBlank(const ElementPtr &e);

// The sign \textcircled makes of one letter (\copyright, \textregistered), 0 for others.
char32_t circledSign(const ElementPtr &base);

// Looks through style wrappers and rows of one element among blanks.
ElementPtr unwrapped(ElementPtr e)
{
    // Goes inwards as long as there is exactly one thing to see. A row with two visible children
    // is returned whole, as is a row of blanks only, so the result can still be a row. A null
    // element, or a wrapper around nothing, ends the loop with null.
    for (;;) {
        if (auto r = as<element::RowElement>(e)) {
            ElementPtr only;
            for (const ElementPtr &child : r->children) {
                if (isBlank(child))
                    continue;
                if (only)
                    return e;
                only = child;
            }
            if (!only)
                return e;
            e = only;
        } else if (auto w = as<element::StyleWrapper>(e)) {
            e = w->base;
        } else if (auto raised = as<element::RaiseElement>(e)) {
            e = raised->base;
        } else {
            return e;
        }
    }
}

// Rows of a grid without the empty row that a closing \\ leaves.
std::vector<std::vector<ElementPtr>> gridRows(const core::ArrayFormula &grid)
{
    // Works on a copy, so the parsed grid is not changed. Only rows without any cell are dropped;
    // a last row of blank cells stays, and at least one row is left if there was one.
    std::vector<std::vector<ElementPtr>> rows = grid.rows;
    while (rows.size() > 1 && rows.back().empty())
        rows.pop_back();
    return rows;
}

// Script arguments left empty ("x^{}") reach the element tree as no script
// at all; a phantom keeps the slot.
std::string withEmptyScriptsKept(const std::string &latex)
{
    std::string out;
    for (size_t i = 0; i < latex.size(); ++i) {
        out += latex[i];
        // Copies the character after a backslash unseen, so that \_ and \^ are not taken for the
        // start of a script and an escaped brace is not taken for an argument.
        if (latex[i] == '\\' && i + 1 < latex.size()) {
            out += latex[++i];
            continue;
        }
        if (latex[i] != '^' && latex[i] != '_')
            continue;
        size_t j = i + 1;
        while (j < latex.size() && latex[j] == ' ')
            ++j;
        if (j < latex.size() && latex[j] == '{') {
            size_t k = j + 1;
            while (k < latex.size() && latex[k] == ' ')
                ++k;
            if (k < latex.size() && latex[k] == '}') {
                // "x^{}" becomes "x^{\phantom{}}", and so does "x^ { }", whose spaces are dropped.
                // Setting i to the closing brace makes the loop go on after the argument;
                // otherwise the old braces would be copied as well.
                out += "{\\phantom{}}";
                i = k;
            }
        }
    }
    return out;
}

// \varGamma and its kin: the capital letter, slanted.
std::optional<char32_t> slantedCapitalGreek(const std::string &name)
{
    // The shortest name that fits is five characters long, such as varPi. The capital after "var"
    // keeps out \varphi and \varepsilon, which are symbols in their own right.
    if (name.size() < 5 || name.compare(0, 3, "var") != 0 || !isupper(static_cast<unsigned char>(name[3])))
        return std::nullopt;
    const auto c = codePointOfSymbolName(name.substr(3));
    // The rest of the name may belong to some other symbol, so only characters from capital Alpha
    // to capital Omega count. varGamma leads to Gamma, U+0393, and passes.
    if (!c || *c < U'\u0391' || *c > U'\u03A9')
        return std::nullopt;
    return c;
}

// Decides where limits go by default: beside the signs from U+222B to U+2233, over and under any
// other operator.
bool isIntegralSign(char32_t c) { return (c >= U'\u222B' && c <= U'\u2233'); }

// Builds native phrases from element trees. One instance serves a whole formula, all its lines
// included, so that skipped and tooDeep cover everything. It keeps a reference to the request's
// attribute, which therefore has to outlive it.
class NativeBuilder
{
public:
    explicit NativeBuilder(const TextAttribute &attribute) : m_attribute(attribute) {}

    // A phrase in the making: children holds what is finished, text the run still being written.
    // Code that appends a construct has to go through add, which moves the run into children
    // first.
    struct PhraseOut
    {
        google::protobuf::RepeatedPtrField<View> children;
        Text text;
    };

    // The basic step of the recursion: a fresh phrase, filled by convert and closed by finish. A
    // null element gives a phrase holding one empty text, so callers use it for slots that have to
    // exist but have no content.
    SubPhrase slot(const ElementPtr &e, const Style &style)
    {
        PhraseOut out;
        convert(e, style, out);
        return finish(out);
    }

    // A script or a limit: its texts, constructs and spaces one script size
    // smaller than those around it, as LaTeX sets them.
    SubPhrase scriptSlot(const ElementPtr &e, const Style &style)
    {
        // The size is taken from the slot around this one, so in x^{y^{z}} the z ends two levels
        // below x. Putting the old size back is what lets text after the script return to its own
        // size.
        const std::optional<SizeInfo> outer = m_size;
        m_size = NativeData::oneScriptLevelSmaller(currentSize());
        SubPhrase phrase = slot(e, style);
        m_size = outer;
        return phrase;
    }

    // Appends the last run even when it is empty. Since add puts a run before each construct, a
    // phrase with n constructs has 2n + 1 children: "a\sqrt{b}" gives the text a, the root and an
    // empty text. The children are moved out, so the PhraseOut is used up.
    SubPhrase finish(PhraseOut &out)
    {
        *out.children.Add() = NativeData::textView(out.text);
        SubPhrase phrase;
        *phrase.mutable_child() = std::move(out.children);
        return phrase;
    }

    // Symbol names, accent names and element class names in the order met, repeats included.
    std::vector<std::string> skipped;
    // Set when the tree nests deeper than the walk goes.
    bool tooDeep = false;

    void convert(const ElementPtr &e, const Style &style, PhraseOut &out);

private:
    // Starts from the request's attribute and replaces only what LaTeX decides: weight, slant and
    // style name always, size and colour when they are set. Other fields pass through as the
    // caller gave them.
    TextAttribute attributeFor(char32_t c, const Style &style) const
    {
        TextAttribute a = m_attribute;
        const bool italic = style.slant == Slant::Italic || (style.slant == Slant::Auto && italicByDefault(c));
        const uint32_t weight = style.bold ? 700 : 400;
        const auto slant = italic ? NativeData::Slant::Italic : NativeData::Slant::Upright;
        EquationModel::Font *font = a.mutable_font();
        font->set_stylename(std::string(NativeData::styleNameOf(weight, slant)));
        font->set_weight(weight);
        font->set_slant(uint32_t(slant));
        // A width the request already carries is kept; only an unset one is filled in.
        if (font->width() == 0)
            font->set_width(5);
        if (m_size)
            *a.mutable_style()->mutable_size() = *m_size;
        // Splits 0xRRGGBB into bytes: 0x3366CC becomes red 0x33, green 0x66 and blue 0xCC.
        if (style.colour) {
            Color *colour = a.mutable_forcegroundcolor();
            colour->set_alpha(255);
            colour->set_red((*style.colour >> 16) & 0xFF);
            colour->set_green((*style.colour >> 8) & 0xFF);
            colour->set_blue(*style.colour & 0xFF);
        }
        return a;
    }

    // Appends one character to the open run. A pending \mapsto bar and a pending \not are used up
    // here first, in that order, because they may change the character and with it the attribute
    // worked out afterwards.
    void character(char32_t c, const Style &style, PhraseOut &out)
    {
        // Leaves before the pending marks are looked at, so a zero does not use up a \not.
        if (c == 0)
            return;
        // The bar and the arrow arrive as separate symbols. U+2192 becomes U+21A6 and U+27F6
        // becomes U+27FC; the flag is cleared whatever the character is, so it cannot reach a
        // later arrow.
        if (m_mapsFrom) {
            m_mapsFrom = false;
            if (c == U'\u2192' || c == U'\u27F6')
                c = c == U'\u2192' ? U'\u21A6' : U'\u27FC';
        }
        // The flag has to be cleared before the call to itself below, which would otherwise never
        // end. \not\in becomes the single character U+2209, whereas \not before a letter writes
        // the letter and then U+0338, which combines with the character in front of it.
        if (m_negate) {
            m_negate = false;
            if (const char32_t n = negated(c)) {
                c = n;
            } else {
                character(c, style, out);
                c = U'\u0338';
            }
        }
        const TextAttribute attribute = attributeFor(c, style);
        Text &text = out.text;
        // The script level belongs to the whole run, so it is set once, with the first fragment.
        // add clears the run, and the next one sets its own.
        if (text.fragmentlist_size() == 0 && attribute.has_style() && attribute.style().has_size())
            text.set_script_level(NativeData::scriptLevelOf(attribute.style().size()));
        TextFragment *last = text.fragmentlist_size() ? text.mutable_fragmentlist(text.fragmentlist_size() - 1) : nullptr;
        // Characters with equal attributes share a fragment. In "ab2" the letters go into one
        // italic fragment and the digit opens an upright one.
        if (!last || last->attribute().SerializeAsString() != attribute.SerializeAsString()) {
            last = text.add_fragmentlist();
            *last->mutable_attribute() = attribute;
        }
        // Relies on wchar_t holding a full code point, as it does on Linux; the mathematical
        // letters such as U+1D538 do not fit into 16 bits.
        last->mutable_content()->append(wideToUtf8(std::wstring(1, wchar_t(c))));
    }

    // Appends a construct after the text written so far. The construct is copied, so its slots
    // have to be filled before this call; changes made to the message afterwards would not reach
    // the phrase.
    void add(const google::protobuf::Message &construct, PhraseOut &out)
    {
        // Constructs take the request's attribute as their texts do.
        google::protobuf::Message *copy = construct.New();
        copy->CopyFrom(construct);
        // Looks the field up by name because constructs are unrelated message types. One without
        // an attribute field of this type is packed as it came.
        const google::protobuf::FieldDescriptor *field = copy->GetDescriptor()->FindFieldByName("attribute");
        if (field && field->message_type() == TextAttribute::descriptor())
            copy->GetReflection()->MutableMessage(copy, field)->CopyFrom(sizedAttribute());
        *out.children.Add() = NativeData::textView(out.text);
        // Without this the text before the construct would appear a second time after it.
        out.text.Clear();
        *out.children.Add() = NativeData::packed(*copy);
        delete copy;
    }

    // A character stored on the symbol itself goes before the lookup by name.
    std::optional<char32_t> symbolCodePoint(const element::SymbolElement &s) const
    {
        if (s.unicode)
            return char32_t(s.unicode);
        return codePointOfSymbolName(s.name);
    }

    // The character of a large-operator symbol, possibly under style wrappers.
    std::optional<char32_t> largeOperator(const ElementPtr &e) const
    {
        // Sees through style wrappers, but not through a row with a single operator in it. For
        // rows it answers only when they hold two or three integral signs with nothing but spaces
        // between.
        ElementPtr inner = e;
        while (auto w = as<element::StyleWrapper>(inner))
            inner = w->base;
        if (auto s = as<element::SymbolElement>(inner); s && s->type == element::kAtomLargeOperator)
            return symbolCodePoint(*s);
        if (auto r = as<element::RowElement>(inner)) {
            int integrals = 0;
            for (const ElementPtr &child : r->children) {
                const auto c = as<element::SymbolElement>(child) ? largeOperator(child) : std::nullopt;
                if (c && *c == U'\u222B')
                    ++integrals;
                else if (!as<element::SpaceElement>(child))
                    return std::nullopt;
            }
            // Two signs give U+222C and three give U+222D. One sign alone, four or more, or any
            // other content means that the row is no single operator.
            if (integrals >= 2 && integrals <= 3)
                return char32_t(U'\u222B' + integrals - 1);
        }
        return std::nullopt;
    }

    // `limits` is the operator's own placement (\limits, \nolimits or neither).
    void bigOperator(char32_t c, const ElementPtr &lower, const ElementPtr &upper, const Style &style, PhraseOut &out,
                     const ElementPtr &operand = nullptr, uint8_t limits = element::kLimitsNormal);

    // A large operator with its limits, however the parser wrapped it.
    struct OperatorParts
    {
        char32_t c;
        ElementPtr lower, upper;
        uint8_t limits = element::kLimitsNormal;
    };
    std::optional<OperatorParts> operatorParts(const ElementPtr &e) const;
    size_t operandEnd(const std::vector<ElementPtr> &children, size_t from) const;
    void scripts(const ElementPtr &base, const ElementPtr &sub, const ElementPtr &sup, bool limits, const Style &style,
                 PhraseOut &out);
    void styledOperator(const ElementPtr &op, const ElementPtr &sub, const ElementPtr &sup, bool limits,
                        const Style &style, PhraseOut &out);
    void fenced(const element::FencedElement &f, const Style &style, PhraseOut &out);
    void matrix(const core::ArrayFormula &grid, MatrixStyle matrixStyle, const Style &style, PhraseOut &out);

    // The request's attribute at the size of the slot being filled.
    TextAttribute sizedAttribute() const
    {
        TextAttribute a = m_attribute;
        if (m_size)
            *a.mutable_style()->mutable_size() = *m_size;
        return a;
    }
    std::optional<SizeInfo> currentSize() const
    {
        if (m_size)
            return m_size;
        if (m_attribute.has_style() && m_attribute.style().has_size())
            return m_attribute.style().size();
        return std::nullopt;
    }
    void space(const element::SpaceElement &s, const Style &style, PhraseOut &out);

    const TextAttribute &m_attribute;
    // Set while a script or limit is being filled and restored after it by scriptSlot.
    std::optional<SizeInfo> m_size; // none: the request's own
    // A member and not part of Style, because \not and the sign it strikes are neighbours in the
    // tree and Style only passes from parent to child. It stays set until a nonzero character is
    // written, in whatever slot that happens.
    bool m_negate = false;
    bool m_mapsFrom = false;
    // Operators in operands of operators: a long run of them nests no deeper.
    static constexpr int kMaxOperandDepth = 32;
    int m_operandDepth = 0;
    static constexpr int kMaxDepth = 1000;
    int m_depth = 0;

public:
    void negateNext() { m_negate = true; }
};

// Gives an empty string for no symbol, for a name without a character and for a character without
// a delimiter glyph. fenced treats all three as a side without a delimiter.
std::string glyphNameOf(const std::shared_ptr<element::SymbolElement> &s)
{
    if (!s)
        return {};
    std::optional<char32_t> c = s->unicode ? std::optional<char32_t>(s->unicode) : codePointOfSymbolName(s->name);
    if (!c)
        return {};
    for (const NativeData::DelimiterGlyph &g : NativeData::delimiterGlyphs()) {
        if (g.codePoint == *c)
            return std::string(g.name);
    }
    return {};
}

// Nothing that shows: no element, empty rows, spaces, phantoms.
bool isBlank(const ElementPtr &e)
{
    // Looks into rows and wrappers, so a row of nothing but spaces is blank. A null child counts
    // as blank too, which lets callers use the elements that are left without a null check.
    if (!e || as<element::EmptyElement>(e) || as<element::SpaceElement>(e) || as<element::PhantomElement>(e))
        return true;
    if (auto r = as<element::RowElement>(e)) {
        for (const ElementPtr &child : r->children) {
            if (!isBlank(child))
                return false;
        }
        return true;
    }
    if (auto w = as<element::StyleWrapper>(e))
        return isBlank(w->base);
    return false;
}

char32_t circledSign(const ElementPtr &base)
{
    // Takes off style wrappers and text mode by turns, since the letter can lie under several
    // layers of both. Either case of the letter is accepted: c and C give U+00A9, r and R give
    // U+00AE.
    ElementPtr inner = unwrapped(base);
    while (auto text = as<element::TextModeElement>(inner))
        inner = unwrapped(text->base);
    if (auto c = as<element::CharElement>(inner)) {
        if (c->character == U'c' || c->character == U'C')
            return U'\u00A9';
        if (c->character == U'r' || c->character == U'R')
            return U'\u00AE';
    }
    return 0;
}

// The plain text of an element made only of characters, as \lim or \max make.
bool plainWord(const ElementPtr &e, std::string &word)
{
    // Appends to word while walking, so word holds a usable result only when true is returned;
    // after false it may contain the first part. A null element adds nothing and counts as
    // success.
    if (!e)
        return true;
    if (auto r = as<element::RowElement>(e)) {
        for (const ElementPtr &child : r->children) {
            if (!plainWord(child, word))
                return false;
        }
        return true;
    }
    if (auto w = as<element::StyleWrapper>(e))
        return plainWord(w->base, word);
    if (auto c = as<element::CharElement>(e)) {
        word += wideToUtf8(std::wstring(1, wchar_t(c->character)));
        return true;
    }
    if (auto t = as<element::TextElement>(e)) {
        word += wideToUtf8(t->text);
        return true;
    }
    return false;
}

// Chooses the message type by whether the sign is an integral and by which limits exist, then
// fills it. The limits go through scriptSlot and so become smaller, while the operand goes through
// slot and keeps the size around it.
void NativeBuilder::bigOperator(char32_t c, const ElementPtr &lower, const ElementPtr &upper, const Style &style,
                                PhraseOut &out, const ElementPtr &operand, uint8_t limits)
{
    const bool integral = isIntegralSign(c);
    const auto fill = [&](auto &m) {
        m.set_code_point(c);
        // Limits over and under a sum, beside an integral, as a displayed
        // formula sets them unless the LaTeX says otherwise.
        m.set_usesumstyle(integral ? limits == element::kLimits : limits != element::kNoLimits);
        if (operand)
            *m.mutable_mainchild() = slot(operand, style);
        add(m, out);
    };
    // The limits are set before fill, because fill ends in add, which copies the message.
    const auto withScripts = [&](auto &m) {
        *m.mutable_sub_script() = scriptSlot(lower, style);
        // Decided at compile time for each message type, so one lambda serves both the types with
        // an upper slot and those without.
        if constexpr (requires { m.mutable_super_script(); })
            *m.mutable_super_script() = scriptSlot(upper, style);
        fill(m);
    };
    // The order covers an upper limit without a lower one: \sum^n takes the type with both slots,
    // and its lower slot is filled with an empty text from the null element.
    if (!lower && !upper) {
        if (integral) {
            Integral m;
            fill(m);
        } else {
            BigOperator m;
            fill(m);
        }
    } else if (!upper) {
        if (integral) {
            IntegralWithSub m;
            withScripts(m);
        } else {
            BigOperatorWithSub m;
            withScripts(m);
        }
    } else if (integral) {
        IntegralWithSubAndSuper m;
        withScripts(m);
    } else {
        BigOperatorWithSubAndSuper m;
        withScripts(m);
    }
}

std::optional<NativeBuilder::OperatorParts> NativeBuilder::operatorParts(const ElementPtr &e) const
{
    if (!e)
        return std::nullopt;
    // A bare operator carries its placement on the element itself; in the script and limit cases
    // below it sits on the base. That base is read only after largeOperator has found a sign in
    // it, so it is not null there.
    if (auto c = largeOperator(e))
        return OperatorParts{*c, nullptr, nullptr, e->limits};
    if (auto sc = as<element::ScriptsElement>(e)) {
        if (auto c = largeOperator(sc->base))
            return OperatorParts{*c, sc->subscript, sc->superscript, sc->base->limits};
    } else if (auto op = as<element::BigOperatorElement>(e)) {
        if (auto c = largeOperator(op->base))
            return OperatorParts{*c, op->lowerLimit, op->upperLimit, op->base->limits};
    } else if (auto uo = as<element::UnderOverElement>(e)) {
        if (auto c = largeOperator(uo->base))
            return OperatorParts{*c, uo->underScript, uo->overScript, element::kLimits};
    }
    return std::nullopt;
}

// Where the operand of a large operator at `from - 1` ends: the group that
// follows it (a braced group, one atom, a run from an opening to its closing,
// or another large operator with its own operand), after any spacing.
// `from` itself when nothing follows.
size_t NativeBuilder::operandEnd(const std::vector<ElementPtr> &children, size_t from) const
{
    // Traced for \sum (a+b) c, with the operator at 0 and from at 1: the opening stands at 1 and
    // its closing at 5, so the result is 6 and c stays outside. For \sum i + 1 the result is 2,
    // and the operand is i alone.
    const auto next = [&](size_t i) {
        while (i < children.size() && isBlank(children[i]))
            ++i;
        return i;
    };
    // In \sum = 3 the relation cannot be an operand, so the operator stays without one. Null
    // children never get here, because next has already stepped over blanks.
    const auto startsOperand = [&](size_t i) {
        if (i == children.size())
            return false;
        const uint8_t type = children[i]->leftAtomType();
        return type != element::kAtomBinary && type != element::kAtomRelation &&
               type != element::kAtomPunctuation && type != element::kAtomClosing;
    };
    size_t at = next(from);
    if (!startsOperand(at))
        return from;
    // Operators in a row: each takes what follows it.
    while (operatorParts(children[at])) {
        // For \sum\int x this steps from the integral to x and ends after it, so the sum's operand
        // is the row "\int x". Converting that row then gives the integral its own x. An inner
        // operator with nothing after it is the operand by itself.
        const size_t after = next(at + 1);
        if (!startsOperand(after))
            return at + 1;
        at = after;
    }
    if (children[at]->leftAtomType() != element::kAtomOpening)
        return at + 1;
    // Pairs are counted by atom type and not by glyph, so an opening parenthesis may be ended by a
    // closing bracket, as in a half-open interval.
    int depth = 0;
    for (size_t i = at; i < children.size(); ++i) {
        const uint8_t type = children[i]->leftAtomType();
        depth += type == element::kAtomOpening ? 1 : type == element::kAtomClosing ? -1 : 0;
        if (depth == 0)
            return i + 1;
    }
    return at + 1;  // an opening never closed stands alone
}

void NativeBuilder::scripts(const ElementPtr &base, const ElementPtr &sub, const ElementPtr &sup, bool limits,
                            const Style &style, PhraseOut &out)
{
    // The cases go from special to general and the first that fits ends the call: a known operator
    // sign, a word with something under it, an operator made of other material, a stack over or
    // under the base, and last ordinary scripts.
    if (auto c = largeOperator(base)) {
        bigOperator(*c, sub, sup, style, out, nullptr, base->limits);
        return;
    }
    std::string word;
    // \lim_{x\to 0} becomes the word "lim" with its limit below. A superscript rules this out,
    // since the construct has a single slot, and a word of one character is left to the cases that
    // follow.
    if (limits && base && sub && !sup && plainWord(base, word) && word.size() > 1) {
        UnderscriptedWord m;
        m.set_word(word);
        *m.mutable_child() = scriptSlot(sub, style);
        add(m, out);
        return;
    }
    // \mathop around any material arrives like this: it acts as a large operator but is no single
    // sign, so its content needs a slot of its own.
    if (auto typed = as<element::TypedElement>(base); typed && typed->leftAtomType() == element::kAtomLargeOperator) {
        styledOperator(typed->base, sub, sup, limits, style, out);
        return;
    }
    // \overset, \underset and \stackrel set their base as an operator
    // with \limits: the native stack over and under a main slot.
    if (base && base->limits == element::kLimits && (sub || sup)) {
        // \underset{b}{\overset{c}{a}}: one stack with both.
        auto inner = as<element::BigOperatorElement>(unwrapped(base));
        // In the example a becomes the main slot, b the lower and c the upper one. Without this
        // case the overset stack would end up inside the main slot of a second stack.
        if (sub && !sup && inner && inner->base && inner->base->limits == element::kLimits && inner->upperLimit &&
            !inner->lowerLimit) {
            LimitStyleStackWithSubAndSuper m;
            *m.mutable_mainchild() = slot(inner->base, style);
            *m.mutable_sub_script() = scriptSlot(sub, style);
            *m.mutable_super_script() = scriptSlot(inner->upperLimit, style);
            add(m, out);
        } else if (sub && sup) {
            LimitStyleStackWithSubAndSuper m;
            *m.mutable_mainchild() = slot(base, style);
            *m.mutable_sub_script() = scriptSlot(sub, style);
            *m.mutable_super_script() = scriptSlot(sup, style);
            add(m, out);
        } else if (sub) {
            LimitStyleStackWithSub m;
            *m.mutable_mainchild() = slot(base, style);
            *m.mutable_sub_script() = scriptSlot(sub, style);
            add(m, out);
        } else {
            LimitStyleStackWithSuper m;
            *m.mutable_mainchild() = slot(base, style);
            *m.mutable_super_script() = scriptSlot(sup, style);
            add(m, out);
        }
        return;
    }
    // The base goes into the same phrase in front of the script, because the script constructs
    // have no slot for it: x_i becomes the text x followed by a Subscript holding i. With a null
    // base, only the script is written.
    convert(base, style, out);
    if (sub && sup) {
        Dualscript m;
        *m.mutable_subscript() = scriptSlot(sub, style);
        *m.mutable_superscript() = scriptSlot(sup, style);
        add(m, out);
    } else if (sub) {
        Subscript m;
        *m.mutable_child() = scriptSlot(sub, style);
        add(m, out);
    } else if (sup) {
        Superscript m;
        *m.mutable_child() = scriptSlot(sup, style);
        add(m, out);
    }
}

void NativeBuilder::styledOperator(const ElementPtr &op, const ElementPtr &sub, const ElementPtr &sup, bool limits,
                                   const Style &style, PhraseOut &out)
{
    // The operator's content is converted like any other slot, so it may hold constructs as well
    // as characters. The scripts must already be in the message, since add copies it.
    const auto fill = [&](auto &m) {
        *m.mutable_largeoperatorcharacter() = slot(op, style);
        add(m, out);
    };
    // With limits the SumStyle types are used, otherwise the IntegralStyle ones. In both groups
    // the last case also takes a call with neither script, leaving an empty lower slot.
    if (limits) {
        if (sub && sup) {
            SumStyleBigOperatorWithSubAndSuper m;
            *m.mutable_sub_script() = scriptSlot(sub, style);
            *m.mutable_super_script() = scriptSlot(sup, style);
            fill(m);
        } else if (sup) {
            SumStyleBigOperatorWithSuper m;
            *m.mutable_super_script() = scriptSlot(sup, style);
            fill(m);
        } else {
            SumStyleBigOperatorWithSub m;
            *m.mutable_sub_script() = scriptSlot(sub, style);
            fill(m);
        }
    } else if (sub && sup) {
        IntegralStyleBigOperatorWithSubAndSuper m;
        *m.mutable_sub_script() = scriptSlot(sub, style);
        *m.mutable_super_script() = scriptSlot(sup, style);
        fill(m);
    } else if (sup) {
        IntegralStyleBigOperatorWithSuper m;
        *m.mutable_super_script() = scriptSlot(sup, style);
        fill(m);
    } else {
        IntegralStyleBigOperatorWithSub m;
        *m.mutable_sub_script() = scriptSlot(sub, style);
        fill(m);
    }
}

void NativeBuilder::matrix(const core::ArrayFormula &grid, MatrixStyle matrixStyle, const Style &style, PhraseOut &out)
{
    const auto cells = gridRows(grid);
    // Starting at 1 here and for the rows below makes an empty grid a matrix of one empty cell.
    size_t columns = 1;
    for (const auto &row : cells)
        columns = std::max(columns, row.size());
    const size_t rows = std::max<size_t>(cells.size(), 1);
    Matrix m;
    // Both counts stop at 255, and cells beyond that are left out. The loops run over the stored
    // counts, so the number of children always equals rows times columns.
    m.set_row_count(uint32_t(std::min<size_t>(rows, 255)));
    m.set_column_count(uint32_t(std::min<size_t>(columns, 255)));
    m.set_style(matrixStyle);
    for (size_t r = 0; r < m.row_count(); ++r) {
        for (size_t c = 0; c < m.column_count(); ++c) {
            // Short rows are filled up with empty slots: rows of 2 and 3 cells give a 2 by 3
            // matrix with six children, stored row by row.
            const bool present = r < cells.size() && c < cells[r].size();
            *m.add_child() = slot(present ? cells[r][c] : nullptr, style);
        }
    }
    add(m, out);
}

// Spacing commands become the editor's spacing: the interword space (\ , ~)
// a blank, \, \: \; and \quad a padding as wide as they are at the size of
// the slot. The editor has no negative space; other kerns belong to the
// constructs that made them.
void NativeBuilder::space(const element::SpaceElement &s, const Style &style, PhraseOut &out)
{
    double ems = 0;
    if (s.named) {
        switch (s.namedKind) {
        case 0: {
            // A blank is made upright whatever surrounds it, so that a space between italic words
            // does not depend on their slant.
            Style upright = style;
            upright.slant = Slant::Upright;
            character(U' ', upright, out);
            return;
        }
        case 1: ems = kPaddingSpaces[0].ems; break;
        case 2: ems = kPaddingSpaces[1].ems; break;
        case 3: ems = kPaddingSpaces[2].ems; break;
        default: return;
        }
    } else if (s.widthUnit == tex::kUnitEm && s.width == 1.0f && s.height == 0 && s.depth == 0) {
        ems = 1;
    } else {
        return;
    }
    Padding m;
    // Measured at the size of the current slot, so the same \, is narrower in a superscript than
    // on the main line.
    m.set_length(ems * paddingEm(sizedAttribute()));
    add(m, out);
}

MatrixStyle matrixStyleOf(const std::string &left, const std::string &right)
{
    // Both sides must belong together. Anything else gives NoBorder, on which fenced does not stop
    // but goes on to treat the matrix as ordinary content between delimiters.
    if (left == "parenleft" && right == "parenright")
        return Paren;
    if (left == "bracketleft" && right == "bracketright")
        return Bracket;
    if (left == "braceleft" && right == "braceright")
        return Brace;
    if (left == "bar" && right == "bar")
        return Vmatrix2;
    if (left == "uni2016" && right == "uni2016")
        return Vmatrix;
    return NoBorder;
}

void NativeBuilder::fenced(const element::FencedElement &f, const Style &style, PhraseOut &out)
{
    // A side is empty both when LaTeX asks for none with a dot and when its delimiter has no glyph
    // name. The special forms are tried first, since the general groups at the end would accept
    // many of them as well.
    const std::string left = f.nullLeft ? std::string() : glyphNameOf(f.left);
    const std::string right = f.nullRight ? std::string() : glyphNameOf(f.right);
    if (auto grid = as<element::MatrixElement>(unwrapped(f.base)); grid && grid->formula) {
        // A left brace with no right side around a grid is what cases looks like once parsed.
        if (left == "braceleft" && right.empty()) {
            Cases m;
            m.set_left_glyph_name(left);
            const auto rows = gridRows(*grid->formula);
            // The cases grid holds spacing columns of its own: a row's
            // value and condition are its first two cells that show.
            for (const auto &row : rows) {
                std::vector<ElementPtr> shown;
                for (const ElementPtr &cell : row) {
                    if (!isBlank(cell))
                        shown.push_back(cell);
                }
                // Brings a row to exactly two children: a lone value gets a null that becomes an
                // empty slot, and anything after the second visible cell is cut off.
                shown.resize(2);
                for (const ElementPtr &cell : shown)
                    *m.add_child() = slot(cell, style);
            }
            if (m.child_size() == 0) {
                *m.add_child() = slot(nullptr, style);
                *m.add_child() = slot(nullptr, style);
            }
            add(m, out);
            return;
        }
        if (const MatrixStyle s = matrixStyleOf(left, right); s != NoBorder) {
            matrix(*grid->formula, s, style, out);
            return;
        }
    }
    // A fraction whose line is explicitly zero thick between two delimiters, as \binom makes it.
    // Without delimiters, convert turns the same fraction into a LimitStack.
    if (auto fraction = as<element::FractionElement>(unwrapped(f.base));
        fraction && fraction->explicitThickness && fraction->thickness == 0 && !left.empty() && !right.empty()) {
        Binomial m;
        m.set_left_glyph_name(left);
        m.set_right_glyph_name(right);
        *m.add_child() = slot(fraction->numerator, style);
        *m.add_child() = slot(fraction->denominator, style);
        add(m, out);
        return;
    }
    if (left == "uni27E8" && right == "uni27E9") {
        // ⟨a|b⟩ with \middle: the halves on either side of the bar.
        if (auto row = as<element::RowElement>(f.base)) {
            // New rows that share the children with the parsed one, so the tree stays as it was.
            // The bar itself goes into neither half, because the construct stands for it.
            auto before = std::make_shared<element::RowElement>();
            auto after = std::make_shared<element::RowElement>();
            bool middle = false;
            for (const ElementPtr &child : row->children) {
                if (as<element::MiddleElement>(child))
                    middle = true;
                else
                    (middle ? after : before)->children.push_back(child);
            }
            if (middle) {
                BraketNotation m;
                *m.mutable_leftslot() = slot(before, style);
                *m.mutable_rightslot() = slot(after, style);
                add(m, out);
                return;
            }
        }
    }
    // With no delimiter left to show, the content joins the surrounding phrase without a construct
    // of its own.
    if (left.empty() && right.empty()) {
        convert(f.base, style, out);
        return;
    }
    if (right.empty() && NativeData::isLeftSingleGroupName(left)) {
        LeftSingleGroup m;
        m.set_left_glyph_name(left);
        *m.mutable_child() = slot(f.base, style);
        add(m, out);
        return;
    }
    if (left.empty() && NativeData::isRightSingleGroupName(right)) {
        RightSingleGroup m;
        m.set_right_glyph_name(right);
        *m.mutable_child() = slot(f.base, style);
        add(m, out);
        return;
    }
    // A Group needs the right side that belongs to its left one. Mixed pairs, and single
    // delimiters not accepted above, go on to Interval, which sets each side only if it has one.
    const auto pair = NativeData::groupPairForLeft(left);
    if (pair && pair->right == right) {
        Group m;
        m.set_left_glyph_name(left);
        m.set_right_glyph_name(right);
        *m.mutable_child() = slot(f.base, style);
        add(m, out);
        return;
    }
    Interval m;
    if (!left.empty())
        m.set_left_glyph_name(left);
    if (!right.empty())
        m.set_right_glyph_name(right);
    *m.mutable_child() = slot(f.base, style);
    add(m, out);
}

// \ldots and \cdots arrive as their definitions, an inner atom of three
// dot symbols; the native text keeps them as the one character.
char32_t ellipsisOf(const ElementPtr &e)
{
    auto inner = as<element::TypedElement>(e);
    if (!inner || inner->leftAtomType() != element::kAtomInner)
        return 0;
    auto row = as<element::RowElement>(inner->base);
    if (!row || row->children.size() != 3)
        return 0;
    std::string name;
    // All three children must be symbols of the same name, so a row that mixes dots or holds
    // anything else is not folded into one character.
    for (const ElementPtr &child : row->children) {
        auto dot = as<element::SymbolElement>(child);
        if (!dot || (!name.empty() && dot->name != name))
            return 0;
        name = dot->name;
    }
    return name == "cdotp" ? U'\u22EF' : name == "ldotp" ? U'\u2026' : 0;
}

bool isNamedSpace(const ElementPtr &e, int8_t kind)
{
    auto s = as<element::SpaceElement>(e);
    return s && s->named && s->namedKind == kind;
}

uint32_t accentCharOf(const std::string &name)
{
    // Wide and plain forms share a mark, as \hat and \widehat both give 770. An unlisted name
    // gives 0, which makes convert look for another way to write the accent.
    static const std::pair<const char *, uint32_t> kAccents[] = {
        {"grave", 768},       {"acute", 769},      {"hat", 770},    {"widehat", 770}, {"tilde", 771},
        {"widetilde", 771},   {"bar", 772},        {"breve", 774},  {"dot", 775},     {"ddot", 776},
        {"check", 780},       {"vec", 8407},       {"dddot", 8411}, {"frown", 9696},  {"widearc", 9696},
        {"blacktriangleleft", 9698},
    };
    for (const auto &[n, c] : kAccents) {
        if (name == n)
            return c;
    }
    return 0;
}

// Converts one element and what lies under it into out. The branches are tried from top to bottom
// and the first match wins, so an element with special treatment has to be tested before the more
// general class it also belongs to, as the symbol named "not" is before other symbols.
void NativeBuilder::convert(const ElementPtr &e, const Style &style, PhraseOut &out)
{
    using namespace element;
    if (!e || tooDeep)
        return;
    // The parser bounds how deep a formula nests; this keeps the walk within
    // the stack whatever the tree.
    if (m_depth >= kMaxDepth) {
        // Once this is set, further calls return at once, so the rest of the walk ends quickly.
        // The phrase is incomplete then, and latexToNative turns it into an error.
        tooDeep = true;
        return;
    }
    // Counts the level down again however the function is left, including the early returns below.
    struct Level
    {
        int &depth;
        explicit Level(int &d) : depth(++d) {}
        ~Level() { --depth; }
    } level(m_depth);
    // Has to precede the row branch: a row of two integral signs is one double integral here,
    // while the row branch would make the second sign the operand of the first.
    if (as<RowElement>(e) || as<StyleWrapper>(e)) {
        if (auto c = largeOperator(e)) {
            bigOperator(*c, nullptr, nullptr, style, out);
            return;
        }
    }
    if (auto r = as<RowElement>(e)) {
        // A large operator takes the group after it as its operand.
        const std::vector<ElementPtr> &children = r->children;
        for (size_t i = 0; i < children.size(); ++i) {
            const auto op = operatorParts(children[i]);
            // Beyond the operand limit an operator is written without an operand and what follows
            // it stays beside it in the same phrase, so nothing is lost from a long run.
            if (!op || m_operandDepth >= kMaxOperandDepth) {
                // The thin space after closing dots comes with the dots again.
                if (i > 0 && ellipsisOf(children[i - 1]) && isNamedSpace(children[i], 1))
                    continue;
                convert(children[i], style, out);
                continue;
            }
            const size_t end = operandEnd(children, i + 1);
            ElementPtr operand;
            if (end > i + 1) {
                // The operand gets a row of its own that shares the children, so a nested operator
                // in it finds its operand through this same branch.
                auto row = std::make_shared<RowElement>();
                row->children.assign(children.begin() + std::ptrdiff_t(i + 1), children.begin() + std::ptrdiff_t(end));
                operand = row;
            }
            ++m_operandDepth;
            bigOperator(op->c, op->lower, op->upper, style, out, operand, op->limits);
            --m_operandDepth;
            // The loop adds one, so the walk goes on at end. Without an operand, end is i + 1 and
            // i does not change.
            i = end - 1;
        }
    } else if (auto c = as<ColorElement>(e)) {
        Style coloured = style;
        // The top byte is the opacity. When it is zero, the element sets no foreground, and the
        // colour from outside stays.
        if (c->foreground >> 24)
            coloured.colour = c->foreground & 0xFFFFFF;
        convert(c->row, coloured, out);
    } else if (auto ch = as<CharElement>(e)) {
        const char32_t code = ch->character;
        const LetterAlphabet own = letterAlphabetOf(ch->textStyle);
        const LetterAlphabet alphabet = own != LetterAlphabet::None ? own : style.letters;
        // The letter carries the alphabet and its weight: the blackboard face
        // has no bold, \boldsymbol{\mathbb{R}} neither.
        if (const char32_t letter = alphabetLetter(code, alphabet, style.bold)) {
            Style face = style;
            face.bold = false;
            face.slant = Slant::Upright;
            character(letter, face, out);
        } else {
            character(code, style, out);
        }
    } else if (auto s = as<SymbolElement>(e); s && s->name == "not") {
        negateNext();
    } else if (auto s = as<SymbolElement>(e); s && s->name == "mapstochar") {
        // \mapsto is the bar before an arrow.
        m_mapsFrom = true;
    } else if (auto circled = as<TextCircledElement>(e); circled && circledSign(circled->base)) {
        character(circledSign(circled->base), symbolStyle(style), out);
    } else if (as<VdotsElement>(e)) {
        character(U'\u22EE', symbolStyle(style), out);
    } else if (as<DdtosAtom>(e)) {
        character(U'\u22F1', symbolStyle(style), out);
    } else if (auto big = as<BigDelimiterElement>(e)) {
        if (big->delimiter)
            convert(big->delimiter, style, out);
    } else if (auto v = as<VRowElement>(e)) {
        // Stacked symbols: the relations built from two rows.
        std::string rows;
        for (const ElementPtr &row : v->rows) {
            if (isBlank(row))
                continue;
            if (auto sym = as<SymbolElement>(unwrapped(row)))
                rows += sym->name + ";";
        }
        // An equals sign under a tilde is written as the one character U+2245. Any other stack
        // becomes a centred Pile with one slot per row, blank rows included.
        if (rows == "sim;equals;") {
            character(U'\u2245', symbolStyle(style), out);
        } else {
            Pile m;
            m.set_horizontalalignment(Centered);
            for (const ElementPtr &row : v->rows)
                *m.add_child() = slot(row, style);
            if (m.child_size() == 0)
                *m.add_child() = slot(nullptr, style);
            m.set_row_count(uint32_t(m.child_size()));
            add(m, out);
        }
    } else if (auto s = as<SymbolElement>(e)) {
        if (s->type == kAtomLargeOperator) {
            if (auto c = symbolCodePoint(*s))
                bigOperator(*c, nullptr, nullptr, style, out);
        } else if (auto c = symbolCodePoint(*s)) {
            // The name goes along so that a capital Greek letter follows the alphabet around it:
            // \mathbf{\Gamma} is bold, \mathbf{\delta} is not.
            character(*c, symbolStyle(style, s->name), out);
        } else if (auto slanted = slantedCapitalGreek(s->name)) {
            Style italic = symbolStyle(style, s->name);
            italic.slant = Slant::Italic;
            character(*slanted, italic, out);
        } else {
            skipped.push_back("symbol " + s->name);
        }
    } else if (auto t = as<TextElement>(e)) {
        Style upright = style;
        upright.slant = Slant::Upright;
        for (wchar_t c : t->text)
            character(char32_t(c), upright, out);
    } else if (auto b = as<BoldElement>(e)) {
        convert(b->base, switched(style, b->alphabet, [](Style &s) { s.bold = true; }), out);
    } else if (auto it = as<ItElement>(e)) {
        convert(it->base, switched(style, it->alphabet, [](Style &s) { s.slant = Slant::Italic; }), out);
    } else if (auto sf = as<SsElement>(e)) {
        convert(sf->base, switched(style, sf->alphabet, uprightUnlessItalic), out);
    } else if (auto tt = as<TtElement>(e)) {
        convert(tt->base, switched(style, tt->alphabet, uprightUnlessItalic), out);
    } else if (auto text = as<TextModeElement>(e)) {
        // Text is all of one face, upright unless \textit or \mathit is
        // around it: \textbf makes its symbols bold.
        Style upright = style;
        if (upright.slant != Slant::Italic)
            upright.slant = Slant::Upright;
        // With no outside face to return to, symbols in text take the same face as the letters.
        upright.symbolFace.reset();
        convert(text->base, upright, out);
    } else if (auto rm = as<RomanElement>(e)) {
        // \mathrm is an alphabet too (\mathrm{\delta} stays italic); the
        // roman inside \mathbf only makes its letters upright.
        const auto upright = [](Style &s) { s.slant = Slant::Upright; };
        // An alphabet replaces the one around it, so \mathbf{\mathrm{x}} is upright and not bold.
        // The plain roman element only changes the slant, keeping both the weight and the face
        // that symbols return to.
        Style roman = style;
        if (rm->alphabet)
            roman = switched(style, true, upright);
        else
            upright(roman);
        convert(rm->base, roman, out);
    } else if (auto ts = as<TextStyleElement>(e)) {
        // \mathbb, \mathcal, \mathfrak ... replace a math alphabet around
        // them, starting from the face outside it (\mathbf{\mathbb{R}} is not
        // bold), as the engine sets them; under \boldsymbol they stay bold.
        // What they leave alone (\mathbb{x}, \mathcal{1}, \mathbb{\alpha}) is
        // drawn as outside them.
        Style alphabet = symbolStyle(style);
        alphabet.letters = letterAlphabetOf(ts->textStyle);
        convert(ts->base, alphabet, out);
    } else if (auto dots = ellipsisOf(e)) {
        character(dots, symbolStyle(style), out);
    } else if (auto w = as<StyleWrapper>(e)) {
        // Reached by wrappers that none of the branches above gave a meaning; only their content
        // counts.
        convert(w->base, style, out);
    } else if (auto raised = as<RaiseElement>(e)) {
        // Raising and boxing are spacing: the editor's own business.
        convert(raised->base, style, out);
    } else if (auto primes = as<CumulativeScriptsElement>(e)) {
        // Primes and scripts given one at a time (f', x^2^3) are scripts as well.
        if (const auto sc = primes->toScriptsElement())
            scripts(sc->base, sc->subscript, sc->superscript, false, style, out);
    } else if (auto sc = as<ScriptsElement>(e)) {
        scripts(sc->base, sc->subscript, sc->superscript, false, style, out);
    } else if (auto op = as<BigOperatorElement>(e)) {
        // Limits count as over and under unless \nolimits was given, which is what lets scripts
        // recognise a word such as \lim.
        scripts(op->base, op->lowerLimit, op->upperLimit, op->base && op->base->limits != kNoLimits, style, out);
    } else if (auto f = as<FractionElement>(e)) {
        // The thickness counts only if it was given explicitly; an ordinary \frac leaves it unset
        // and becomes a Fraction. The zero-thickness form without delimiters is what \atop makes.
        if (f->explicitThickness && f->thickness == 0) {
            LimitStack m;
            *m.add_child() = slot(f->numerator, style);
            *m.add_child() = slot(f->denominator, style);
            add(m, out);
        } else {
            Fraction m;
            *m.add_child() = slot(f->numerator, style);
            *m.add_child() = slot(f->denominator, style);
            add(m, out);
        }
    } else if (auto root = as<NthRoot>(e)) {
        // An empty index counts as none, so \sqrt[]{x} gives a SquareRoot and no empty power slot.
        if (root->rootIndex && !as<EmptyElement>(root->rootIndex)) {
            ScriptedRoot m;
            *m.mutable_child() = slot(root->radicand, style);
            *m.mutable_power() = slot(root->rootIndex, style);
            add(m, out);
        } else {
            SquareRoot m;
            *m.mutable_child() = slot(root->radicand, style);
            add(m, out);
        }
    } else if (auto fence = as<FencedElement>(e)) {
        fenced(*fence, style, out);
    } else if (auto grid = as<MatrixElement>(e)) {
        if (grid->formula)
            matrix(*grid->formula, NoBorder, style, out);
    } else if (auto lines = as<MultlineElement>(e)) {
        Pile m;
        m.set_horizontalalignment(Centered);
        if (lines->formula) {
            for (const auto &row : gridRows(*lines->formula)) {
                auto rowElement = std::make_shared<RowElement>();
                // A Pile has a single column, so the cells of a row are joined: "a" and "=b" on
                // either side of an alignment mark become one slot with "a=b".
                rowElement->children = row;
                *m.add_child() = slot(rowElement, style);
            }
        }
        if (m.child_size() == 0)
            *m.add_child() = slot(nullptr, style);
        m.set_row_count(uint32_t(m.child_size()));
        add(m, out);
    } else if (auto a = as<AccentedElement>(e)) {
        const uint32_t mark = a->accent ? accentCharOf(a->accent->name) : 0;
        if (mark == 0 && a->accentFromElement && a->accentMaterial) {
            // Material set over the base (\accentset{*}{x}): the native stack.
            LimitStyleStackWithSuper m;
            *m.mutable_mainchild() = slot(a->base, style);
            *m.mutable_super_script() = scriptSlot(a->accentMaterial, style);
            add(m, out);
        } else if (mark == 0) {
            // The accent is reported, and its base is still written, so the reader loses only the
            // mark.
            skipped.push_back("accent " + (a->accent ? a->accent->name : std::string()));
            convert(a->base, style, out);
        } else {
            Accent m;
            m.set_accent_char(mark);
            *m.mutable_child() = slot(a->base, style);
            add(m, out);
        }
    } else if (auto d = as<OverUnderDelimiterElement>(e)) {
        if (d->script && !as<EmptyElement>(d->script)) {
            HorizontalBrace m;
            // The label stands on the same side as the brace, so over decides both.
            m.set_smallslotisontop(d->over);
            *m.mutable_mainslot() = slot(d->base, style);
            *m.mutable_smallslot() = slot(d->script, style);
            add(m, out);
        } else if (d->over) {
            OverBrace m;
            *m.mutable_child() = slot(d->base, style);
            add(m, out);
        } else {
            UnderBrace m;
            *m.mutable_child() = slot(d->base, style);
            add(m, out);
        }
    } else if (auto o = as<OverlinedElement>(e)) {
        OverLine m;
        *m.mutable_child() = slot(o->base, style);
        add(m, out);
    } else if (auto u = as<UnderlinedElement>(e)) {
        UnderLine m;
        *m.mutable_child() = slot(u->base, style);
        add(m, out);
    } else if (auto x = as<CancelElement>(e)) {
        OverstrikeCrossOut m;
        // \cancel draws only the rising stroke and \bcancel only the falling one; the remaining
        // kind passes both tests and gets the two of them.
        m.set_slashup(x->kind != CancelElement::kBackCancel);
        m.set_slashdown(x->kind != CancelElement::kCancel);
        *m.mutable_mainslot() = slot(x->base, style);
        add(m, out);
    } else if (auto box = as<FBoxElement>(e)) {
        Box m;
        // An oval is a framed box as well, so both come through this branch and differ only in
        // their corners.
        m.set_useroundcorner(as<OvalElement>(e) != nullptr);
        m.set_hasleftside(true);
        m.set_hasrightside(true);
        m.set_hastopside(true);
        m.set_hasbottomside(true);
        *m.mutable_mainslot() = slot(box->base, style);
        add(m, out);
    } else if (auto arrow = as<XArrowElement>(e)) {
        const SingleArrowType type = arrow->left ? SingleArrowTypeLeft : SingleArrowTypeRight;
        // A label of spaces only does not count, so the type with a lower slot is used just when
        // something would show there. The upper slot always exists and may be empty.
        const bool under = !isBlank(arrow->underLabel);
        if (under) {
            SingleArrowWithUpAndBottomSlot m;
            m.set_arrowtype(type);
            *m.mutable_upslot() = slot(arrow->overLabel, style);
            *m.mutable_bottomslot() = slot(arrow->underLabel, style);
            add(m, out);
        } else {
            SingleArrowWithUpSlot m;
            m.set_arrowtype(type);
            *m.mutable_upslot() = slot(arrow->overLabel, style);
            add(m, out);
        }
    } else if (auto v = as<UnderOverArrowElement>(e)) {
        Vector m;
        m.set_arrowunderslot(!v->over);
        // A double-headed arrow sets both flags whatever left says; otherwise exactly one of them
        // is set.
        m.set_hasleftarrow(v->left || v->doubleHeaded);
        m.set_hasrightarrow(!v->left || v->doubleHeaded);
        *m.mutable_mainslot() = slot(v->base, style);
        add(m, out);
    } else if (auto uo = as<UnderOverElement>(e)) {
        // Follows the same order as scripts: operator sign, word with something below, two nested
        // stacks merged into one, then a stack with the slots that are needed.
        if (auto c = largeOperator(uo->base)) {
            bigOperator(*c, uo->underScript, uo->overScript, style, out, nullptr, element::kLimits);
            return;
        }
        std::string word;
        if (uo->underScript && !uo->overScript && plainWord(uo->base, word) && word.size() > 1) {
            UnderscriptedWord m;
            m.set_word(word);
            *m.mutable_child() = scriptSlot(uo->underScript, style);
            add(m, out);
        } else if (auto inner = as<UnderOverElement>(unwrapped(uo->base));
                   uo->underScript && !uo->overScript && inner && inner->overScript && !inner->underScript) {
            LimitStyleStackWithSubAndSuper m;
            *m.mutable_mainchild() = slot(inner->base, style);
            *m.mutable_sub_script() = scriptSlot(uo->underScript, style);
            *m.mutable_super_script() = scriptSlot(inner->overScript, style);
            add(m, out);
        } else if (uo->underScript && uo->overScript) {
            LimitStyleStackWithSubAndSuper m;
            *m.mutable_mainchild() = slot(uo->base, style);
            *m.mutable_sub_script() = scriptSlot(uo->underScript, style);
            *m.mutable_super_script() = scriptSlot(uo->overScript, style);
            add(m, out);
        } else if (uo->underScript) {
            LimitStyleStackWithSub m;
            *m.mutable_mainchild() = slot(uo->base, style);
            *m.mutable_sub_script() = scriptSlot(uo->underScript, style);
            add(m, out);
        } else if (uo->overScript) {
            LimitStyleStackWithSuper m;
            *m.mutable_mainchild() = slot(uo->base, style);
            *m.mutable_super_script() = scriptSlot(uo->overScript, style);
            add(m, out);
        } else {
            convert(uo->base, style, out);
        }
    } else if (auto sp = as<SpaceElement>(e); sp && !as<DisplayWiderSpaceElement>(e)) {
        space(*sp, style, out);
    } else if (as<SpaceElement>(e) || as<EmptyElement>(e) || as<PhantomElement>(e) || as<BreakMarkElement>(e) ||
               as<PlaceholderElement>(e)) {
        // Kerns inside constructs are the editor's own business.
    } else {
        // The class name of the actual element, in whatever form the compiler spells it, so treat
        // it as a hint for diagnosis and not as a stable key.
        skipped.push_back(typeid(*e).name());
    }
}

}  // namespace

// The engine's parser forgives what is left open; pasted LaTeX that is cut
// short must stay text instead.
bool balanced(const std::string &latex)
{
    int braces = 0, fences = 0, environments = 0;
    for (size_t i = 0; i < latex.size(); ++i) {
        const char c = latex[i];
        if (c == '\\') {
            const std::string_view rest = std::string_view(latex).substr(i + 1);
            // The command must not be followed by another letter, so \leftarrow and \endgroup do
            // not count, while \left( does, as does a \left at the very end.
            const auto word = [&rest](std::string_view w) {
                return rest.substr(0, w.size()) == w &&
                       (rest.size() == w.size() || !isalpha(static_cast<unsigned char>(rest[w.size()])));
            };
            if (word("left"))
                ++fences;
            else if (word("right"))
                --fences;
            else if (word("begin"))
                ++environments;
            else if (word("end"))
                --environments;
            // Steps over the character after the backslash, so \{ and \} are not counted as
            // braces.
            ++i;
        } else if (c == '{') {
            ++braces;
        } else if (c == '}') {
            --braces;
        }
        // Checked along the way because the totals alone would accept "}{", which ends at zero but
        // closes before it opens.
        if (braces < 0 || fences < 0 || environments < 0)
            return false;
    }
    return braces == 0 && fences == 0 && environments == 0;
}

bool startLatexParser(std::string &error)
{
    static std::once_flag once;
    static bool started = false;
    // There is one attempt per process. Threads that arrive meanwhile wait for it, and a failure
    // is remembered, so later calls report the error without trying again.
    std::call_once(once, [] {
        const QString folder = latexResourceDir();
        // The parser needs no text faces, but the engine is one per process and
        // whoever starts it first chooses them: take the Times-metric faces the
        // other engine users of this process take, when they are installed.
        const auto face = [](const char *name) {
            const std::string path = std::string("/usr/share/fonts/truetype/croscore/Tinos-") + name + ".ttf";
            return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
        };
        // Without a resource folder the engine is not touched at all. A face that is not installed
        // is passed as an empty path and does not count as a failure here.
        started = !folder.isEmpty() &&
                  LaTeXEngine::instance()->init(QDir(folder).absolutePath().toStdString(), face("Regular"), face("Bold"),
                                                face("Italic"), face("BoldItalic"));
    });
    if (!started)
        error = "The LaTeX parser could not start";
    return started;
}

// On false, error holds the reason and out must not be used: the last check runs after out has
// been filled.
bool latexToNative(const std::string &latex, const TextAttribute &attribute, LatexToNativeResult &out,
                   std::string &error)
{
    if (!startLatexParser(error))
        return false;
    // Tested on the LaTeX as given, before the empty scripts are filled in.
    if (!balanced(latex)) {
        error = "Braces, \\left and \\right or \\begin and \\end do not pair up";
        return false;
    }
    NativeBuilder builder(attribute);
    SubPhrase phrase;
    LineList lines;
    bool several = false;
    // The callback writes to the locals above by reference, and the code below reads them as soon
    // as parse returns.
    const bool parsed = LaTeXEngine::instance()->parse(utf8ToWide(withEmptyScriptsKept(latex)), [&](const core::Formula &formula) {
        // Lines broken by \\ at the top come back as stacked rows.
        if (auto v = as<element::VRowElement>(unwrapped(formula.root)); v && v->rows.size() > 1) {
            several = true;
            for (const ElementPtr &row : v->rows) {
                // Lines are numbered from 0: the new line is already counted when its number is
                // worked out. One builder fills all of them, so a problem in any line shows up
                // afterwards.
                Line *line = lines.add_line();
                line->set_line_number(uint32_t(lines.line_size() - 1));
                *line->mutable_child() = builder.slot(row, {}).child();
            }
            return;
        }
        // Gathered formulas are left out here and go through slot below, where convert makes them
        // a Pile within a single phrase.
        if (auto m = as<element::MultlineElement>(formula.root); m && m->formula && m->kind != element::MultlineElement::kGathered &&
                                                               m->formula->rows.size() > 1) {
            several = true;
            for (const auto &row : gridRows(*m->formula)) {
                auto rowElement = std::make_shared<element::RowElement>();
                rowElement->children = row;
                Line *line = lines.add_line();
                line->set_line_number(uint32_t(lines.line_size() - 1));
                *line->mutable_child() = builder.slot(rowElement, {}).child();
            }
            return;
        }
        // The empty style means not bold, slant by character and the request's own colour.
        phrase = builder.slot(formula.root, {});
    }, error);
    if (!parsed)
        return false;
    // The parse itself succeeded in this case, so the depth has to be asked for separately before
    // the incomplete phrase is used.
    if (builder.tooDeep) {
        error = "The formula is nested too deeply";
        return false;
    }
    out.skipped = std::move(builder.skipped);
    out.view = several ? NativeData::packed(lines) : NativeData::packed(phrase);
    // Runs the finished data through the check for native data, so a result it does not accept is
    // turned into an error here and does not reach the caller as a success.
    if (const NativeData::ReadResult check = NativeData::checkNativeData(out.view); !check) {
        error = check.message;
        return false;
    }
    return true;
}
