// How a single typed character becomes an element: mapped symbols and
// formulas, letters and digits, and text in the fonts of its Unicode block.

#include "tex/core/utils/Utf.h"
#include "tex/element/CharElements.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/Formula.h"
#include "tex/element/SymbolTable.h"
#include "tex/element/TextElement.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;

// First code unit of each run of ten decimal digits that reads as 0..9.
constexpr wchar_t kDigitZeros[] = {0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66, 0x0D66, 0x0E50,
                                   0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA8D0};

bool isAsciiAlnum(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Null means no mapping, which lets the caller weigh several maps before choosing. The pointer
// refers to the string inside the map, so it is good only while that entry stays there.
const std::string* mapped(const tex::CharacterMap& map, wchar_t c) {
  const auto it = map.find(static_cast<int32_t>(c));
  return it == map.end() ? nullptr : &it->second;
}

std::string narrow(wchar_t c) { return wideToUtf8(std::wstring(1, c)); }

}  // namespace

// Maps a decimal digit of another script to its ASCII digit and returns anything else unchanged.
// U+0969 lies 3 past the zero at U+0966, so it becomes '3'. The early return relies on the first
// table entry being the smallest. The Arabic decimal separator lies outside the digit runs and
// needs its own case.
wchar_t toAsciiDigit(wchar_t c) {
  if (c < kDigitZeros[0]) return c;  // the usual case: ASCII
  if (c == 0x066B) return L'.';
  for (wchar_t zero : kDigitZeros) {
    if (c >= zero && c <= zero + 9) return static_cast<wchar_t>(L'0' + (c - zero));
  }
  return c;
}

// Parses the mapped source as a formula of its own and hands back only its root element. A parse
// error is passed on through fail with its message; a missing result without one just sets the
// error flag.
std::shared_ptr<element::Element> TeXParser::convertMappedFormula(const ParseContext& ctx, const std::string& source) {
  bool err = false;
  std::string msg;
  auto parsed = parseFormula(ctx, utf8ToWide(source), err, msg);
  if (err) {
    fail(msg);
    return nullptr;
  }
  if (!parsed) {
    error = true;
    return nullptr;
  }
  return parsed->root;
}

// Turns the character at pos into an element, trying the most specific rule first. Where a run is
// gathered, pos ends on the last unit taken, not one past it; with oneChar it does not move. A
// null result usually comes with an error, but a partial parse can also return null for an unknown
// character without reporting one.
std::shared_ptr<element::Element> TeXParser::convertCharacter(const ParseContext& ctx, wchar_t c, bool oneChar) {
  if (error) return nullptr;
  if (!ctx.mappings || !ctx.symbols || !formula) {
    error = true;
    return nullptr;
  }
  const tex::ContextMappings& maps = *ctx.mappings;

  // In math, lowercase Greek resolves only through the symbol map and capitals only through the
  // formula map. Neither falls back to a text font: a missing mapping is an error.
  if (mathMode && c >= 0x03B1 && c <= 0x03C9) {
    const std::string* name = mapped(maps.characterToSymbol, c);
    ElementPtr symbol = name ? ElementPtr(ctx.symbols->find(*name)) : nullptr;
    if (!symbol) error = true;
    return symbol;
  }
  if (mathMode && c >= 0x0391 && c <= 0x03A9) {
    const std::string* source = mapped(maps.characterToFormula, c);
    if (!source) {
      error = true;
      return nullptr;
    }
    return convertMappedFormula(ctx, *source);
  }

  // Done before the ASCII test so that digits of other scripts take the same path as 0 to 9.
  c = toAsciiDigit(c);
  if (isAsciiAlnum(c)) {
    const auto latin = maps.blockTextFonts.find(fontManager::unicodeBlockOf(L'a'));
    // Without a Latin text font, each letter or digit becomes its own element in the current text
    // style. With one, a whole run goes into a single text element.
    if (latin == maps.blockTextFonts.end() || !latin->second) {
      return std::make_shared<element::CharElement>(static_cast<uint16_t>(c), formula->textStyle, mathMode);
    }
    if (oneChar) return std::make_shared<element::TextElement>(std::wstring(1, c), latin->second);
    const int32_t start = pos;
    while (pos + 1 < len && isAsciiAlnum(text[pos + 1])) ++pos;
    std::wstring run = text.substr(start, pos - start + 1);
    // The run was copied from the raw text, whose first unit may be a digit of another script;
    // this puts the converted one in its place. Later units need no such step, as the loop accepts
    // only ASCII.
    run[0] = c;
    return std::make_shared<element::TextElement>(std::move(run), latin->second);
  }

  const fontManager::UnicodeBlock block = fontManager::unicodeBlockOf(static_cast<uint16_t>(c));
  // Runs before the lookups below, so mappings added by the callback are seen, and the pointers
  // taken from the maps come after any change it makes.
  if (ctx.loadAlphabet) {
    bool err = false;
    std::string msg;
    ctx.loadAlphabet(block, err, msg);
    if (err) {
      fail(msg);
      return nullptr;
    }
  }

  const std::string* symbolName = mapped(maps.characterToSymbol, c);
  const std::string* formulaText = mapped(maps.characterToFormula, c);
  if (!mathMode && c == L'@' && !symbolName && !formulaText) {
    // Text has the at sign of its face, which math lacks.
    static const std::string kAt = "matharobase";
    symbolName = &kAt;
  }
  if (!symbolName && !formulaText) {
    std::shared_ptr<core::FontInfos> font;
    const bool latin = fontManager::unicodeBlockEquals(block, fontManager::unicodeBlockOf(L'a'));
    if (const auto it = maps.blockTextFonts.find(block); it != maps.blockTextFonts.end()) {
      font = it->second;
    } else if (!latin) {
      font = std::make_shared<core::FontInfos>();
      font->sansSerif = "SansSerif";
      font->serif = "Serif";
      // Stored so that later characters of the block find the same font. Latin gets no such
      // default and ends in the unknown-character branch.
      ctx.mappings->blockTextFonts[block] = font;
    }
    if (!font) {
      if (!partial) fail("Unknown character : '" + narrow(c) + "'");
      return nullptr;
    }
    if (oneChar) return std::make_shared<element::TextElement>(std::wstring(1, c), font);
    const int32_t start = pos;
    while (pos + 1 < len &&
           fontManager::unicodeBlockContains(block, static_cast<uint16_t>(text[pos + 1]))) {
      ++pos;
    }
    return std::make_shared<element::TextElement>(text.substr(start, pos - start + 1), font);
  }

  if (!mathMode) {
    // Consulted only in text mode, and only for a character that also has a symbol or formula
    // mapping, since the others have returned above. It then takes precedence over both.
    if (const std::string* textSymbol = mapped(maps.characterToTextSymbol, c)) {
      auto symbol = ctx.symbols->find(*textSymbol);
      if (!symbol) {
        error = true;
        return nullptr;
      }
      symbol->unicode = static_cast<uint16_t>(c);
      // No math spacing in text: "a.b" keeps its full stop tight.
      symbol->type = element::kAtomOrdinary;
      return symbol;
    }
  }
  // A formula wins when both mappings exist. Past this line symbolName cannot be null, because the
  // case with neither mapping has already returned.
  if (formulaText) return convertMappedFormula(ctx, *formulaText);
  if (auto symbol = ctx.symbols->find(*symbolName)) {
    // Text has no math spacing: "a=b" in \text stays "a=b", and its signs
    // are the text face's. The table hands out copies, so this touches
    // nothing shared.
    if (!mathMode) {
      symbol->type = element::kAtomOrdinary;
      symbol->unicode = static_cast<uint16_t>(c);
    }
    return symbol;
  }
  fail("The character '" + narrow(c) + "' was mapped to an unknown symbol with the name '" + *symbolName + "'!");
  return nullptr;
}
