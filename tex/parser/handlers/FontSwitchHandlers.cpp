// Font and style switches: \mathbf and the other argument forms, the named
// math alphabets (\mathbb, \mathcal, ...), the declarations \bf, \it, ...,
// roman numerals and \char.

#include <cstdint>
#include <cwctype>
#include <utility>

#include "tex/core/utils/Utf.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/StyleElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/DeclarationSupport.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;
using Wrap = ElementPtr (*)(ElementPtr);
// A switch that is a math alphabet in math (`math`) and changes every character in text.
using AlphabetWrap = ElementPtr (*)(ElementPtr, bool math);

ElementPtr boldRoman(ElementPtr e, bool math) {
  return std::make_shared<element::BoldElement>(std::make_shared<element::RomanElement>(std::move(e)), math);
}
template <class Switch>
ElementPtr alphabet(ElementPtr e, bool math) {
  return std::make_shared<Switch>(std::move(e), math);
}
ElementPtr bold(ElementPtr e) { return std::make_shared<element::BoldElement>(std::move(e)); }
// \boldsymbol of one binary operator or relation keeps its class, as amsmath's
// does: a bold + or = is spaced as the plain one. Other symbols become
// ordinary (a bold \sum takes its scripts beside it, as in TeX).
ElementPtr boldSymbol(ElementPtr e) {
  ElementPtr atom = e;
  if (auto row = std::dynamic_pointer_cast<element::RowElement>(atom); row && row->children.size() == 1) {
    atom = row->children.front();
  }
  auto wrapped = bold(std::move(e));
  if (!atom || std::dynamic_pointer_cast<element::RowElement>(atom))
    return wrapped;
  const uint8_t left = atom->leftAtomType();
  const uint8_t right = atom->rightAtomType();
  const auto spaced = [](uint8_t type) { return type == element::kAtomBinary || type == element::kAtomRelation; };
  if (!spaced(left) || !spaced(right))
    return wrapped;
  return std::make_shared<element::TypedElement>(left, right, std::move(wrapped));
}
ElementPtr roman(ElementPtr e, bool math) { return std::make_shared<element::RomanElement>(std::move(e), math); }
ElementPtr smallCaps(ElementPtr e) { return std::make_shared<element::SmallCapElement>(std::move(e)); }
ElementPtr circledRoman(ElementPtr e) {
  return std::make_shared<element::TextCircledElement>(std::make_shared<element::RomanElement>(std::move(e)));
}

// \mathbf{..}, \mathit{..}, ...: the argument parsed and wrapped.
template <Wrap wrap>
void argumentForm(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  ElementPtr root;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseRoot(ctx, parser, args[1], root, error)) return;
  result = wrap(std::move(root));
}

// \mathbf{..}, \mathit{..}, \mathsf{..}, \mathtt{..}.
template <AlphabetWrap wrap>
void alphabetArgument(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                      bool& error, std::string&) {
  ElementPtr root;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseRoot(ctx, parser, args[1], root, error))
    return;
  result = wrap(std::move(root), parser.isMathMode());
  if (auto* fontSwitch = dynamic_cast<element::FontSwitchElement*>(result.get()))
    fontSwitch->argumentForm = true;
}

// \textcircled expands user commands in its argument.
void textcircledHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                        std::vector<std::wstring>& args, bool& error, std::string&) {
  ElementPtr root;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseExpandedRoot(ctx, parser, args[1], root, error)) {
    return;
  }
  result = circledRoman(std::move(root));
}

// \bf, \it, ...: the rest of the group, in the mode the switch stood in.
template <Wrap wrap>
void declarationForm(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>&,
                     bool& error, std::string& message) {
  ElementPtr root;
  if (!handlers::parseDeclarationScope(ctx, parser, handlers::ScopeMode::Surrounding, root, error, message)) return;
  result = wrap(std::move(root));
}

// \bf, \it, \sf, \tt.
template <AlphabetWrap wrap>
void alphabetDeclaration(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>&,
                         bool& error, std::string& message) {
  ElementPtr root;
  if (!handlers::parseDeclarationScope(ctx, parser, handlers::ScopeMode::Surrounding, root, error, message))
    return;
  result = wrap(std::move(root), parser.isMathMode());
}

std::string alphabetStyle(const std::wstring& command) {
  if (command == L"frak") return "mathfrak";
  if (command == L"Bbb") return "mathbb";
  if (command == L"cal") return "mathcal";
  return wideToUtf8(command);
}

// While a named alphabet's argument is parsed, Latin letters must become
// ordinary characters (which the alphabet then draws), not runs in a block
// text font: the Basic Latin entry is emptied and put back on every way out.
class LatinTextFontsOff {
public:
  explicit LatinTextFontsOff(tex::ContextMappings* mappings) {
    if (!mappings) return;
    const auto it = mappings->blockTextFonts.find(fontManager::unicodeBlockOf(L'a'));
    if (it == mappings->blockTextFonts.end()) return;
    entry_ = &it->second;
    saved_ = std::exchange(it->second, nullptr);
  }
  ~LatinTextFontsOff() {
    if (entry_) *entry_ = std::move(saved_);
  }
  LatinTextFontsOff(const LatinTextFontsOff&) = delete;
  LatinTextFontsOff& operator=(const LatinTextFontsOff&) = delete;

private:
  std::shared_ptr<core::FontInfos>* entry_ = nullptr;
  std::shared_ptr<core::FontInfos> saved_;
};

// \mathbb, \mathcal, \mathfrak, \mathscr, \mathds, \oldstylenums and their
// short names; \bold is \boldsymbol.
void alphabetHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (args[0] == L"bold") {
    argumentForm<bold>(result, ctx, parser, args, error, message);
    return;
  }
  ElementPtr root;
  {
    LatinTextFontsOff latinOff(ctx.mappings);
    if (!handlers::parseRoot(ctx, parser, args[1], root, error)) return;
  }
  result = std::make_shared<element::TextStyleElement>(std::move(root), alphabetStyle(args[0]));
}

// Numbers that \roman and \Roman write. Beyond this the numeral (a run of M)
// would only grow without bound.
constexpr int32_t kLargestRomanNumber = 100000;

const struct {
  int32_t value;
  const char* letters;
} kRomanDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                    {40, "XL"},  {10, "X"},   {9, "IX"},   {5, "V"},    {4, "IV"},   {1, "I"}};

// The leading integer of a text (blanks and a sign allowed, the rest
// ignored); false when there is none or it lies outside [low, high].
bool leadingInteger(const std::wstring& text, int64_t low, int64_t high, int64_t& value) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  const size_t digits = i;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Saturates: anything this large is out of every range asked for.
    if (magnitude < (int64_t{1} << 40)) magnitude = magnitude * 10 + (text[i] - L'0');
  }
  if (i == digits) return false;
  value = negative ? -magnitude : magnitude;
  return value >= low && value <= high;
}

std::string romanNumeral(int32_t number, bool lower) {
  std::string numeral;
  for (const auto& digit : kRomanDigits) {
    for (; number >= digit.value; number -= digit.value) numeral += digit.letters;
  }
  if (lower) {
    for (char& c : numeral) c = static_cast<char>(c - 'A' + 'a');
  }
  return numeral;
}

// \roman{14} is xiv, \Roman{14} is XIV.
void romanHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                  bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (args[0].empty()) {
    error = true;
    return;
  }
  int64_t number = 0;
  if (!leadingInteger(args[1], 1, kLargestRomanNumber, number)) {
    error = true;
    message = "Roman numerals are written for whole numbers from 1 to " + std::to_string(kLargestRomanNumber) +
              ", not '" + wideToUtf8(args[1]) + "'";
    return;
  }
  const std::string numeral = romanNumeral(static_cast<int32_t>(number), args[0][0] == L'r');
  auto formula = parseFormulaNoFirstPass(ctx, utf8ToWide(numeral), false, error, message);
  if (error) return;
  if (!formula) {
    error = true;
    return;
  }
  result = formula->root;
}

// The code of \char: 0x.., x.. and X.. are hexadecimal, a leading 0 octal.
int64_t characterCode(const std::wstring& text) {
  std::wstring digits = text;
  int base = 10;
  if (digits.size() >= 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
    digits.erase(0, 2);
    base = 16;
  } else if (!digits.empty() && (digits[0] == L'x' || digits[0] == L'X')) {
    digits.erase(0, 1);
    base = 16;
  } else if (!digits.empty() && digits[0] == L'0') {
    digits.erase(0, 1);
    base = 8;
  }
  size_t i = 0;
  while (i < digits.size() && std::iswspace(static_cast<wint_t>(digits[i]))) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == L'+' || digits[i] == L'-')) negative = digits[i++] == L'-';
  int64_t value = 0;
  for (; i < digits.size(); ++i) {
    const wchar_t c = digits[i];
    int digit = -1;
    if (c >= L'0' && c <= L'9') digit = c - L'0';
    if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
    if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
    if (digit < 0 || digit >= base) break;
    if (value < (int64_t{1} << 40)) value = value * base + digit;
  }
  return negative ? -value : value;
}

// The engine reads characters as UTF-16 code units; a lone surrogate is no
// character.
bool isCharacterCode(int64_t code) { return code >= 0 && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF); }

// \char{65}: the character of that code, as if it stood in the source.
void charHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 2, error) || parser.hasError()) {
    error = true;
    return;
  }
  const int64_t code = characterCode(args[1]);
  if (!isCharacterCode(code)) {
    error = true;
    message = "Character code out of range (0 to 0xFFFF, no surrogates): " + wideToUtf8(args[1]);
    return;
  }
  auto e = parser.convertCharacter(ctx, static_cast<wchar_t>(code), true);
  if (parser.hasError()) {
    handlers::failWithParser(parser, error, message);
    return;
  }
  result = std::move(e);
}

}  // namespace

void registerFontSwitchHandlers(HandlerRegistry& registry) {
  registry.add(L"mathbf", {1}, alphabetArgument<boldRoman>);
  registry.add(L"mathit", {1}, alphabetArgument<alphabet<element::ItElement>>);
  registry.add(L"mathrm", {1}, alphabetArgument<roman>);
  registry.add(L"mathsf", {1}, alphabetArgument<alphabet<element::SsElement>>);
  registry.add(L"mathtt", {1}, alphabetArgument<alphabet<element::TtElement>>);
  registry.add(L"boldsymbol", {1}, argumentForm<boldSymbol>);
  // amsmath's poor man's bold: overprinted in TeX, the bold symbol here.
  registry.add(L"pmb", {1}, argumentForm<boldSymbol>);
  registry.add(L"textsc", {1}, argumentForm<smallCaps>);
  registry.add(L"textcircled", {1}, textcircledHandler);
  for (const wchar_t* name :
       {L"mathscr", L"mathbb", L"mathcal", L"mathfrak", L"mathds", L"oldstylenums", L"cal", L"frak", L"Bbb", L"bold"}) {
    registry.add(name, {1}, alphabetHandler);
  }
  registry.add(L"bf", {0}, alphabetDeclaration<boldRoman>);
  registry.add(L"it", {0}, alphabetDeclaration<alphabet<element::ItElement>>);
  registry.add(L"rm", {0}, alphabetDeclaration<roman>);
  registry.add(L"sf", {0}, alphabetDeclaration<alphabet<element::SsElement>>);
  registry.add(L"tt", {0}, alphabetDeclaration<alphabet<element::TtElement>>);
  registry.add(L"sc", {0}, declarationForm<smallCaps>);
  registry.add(L"roman", {1}, romanHandler);
  registry.add(L"Roman", {1}, romanHandler);
  registry.add(L"char", {1}, charHandler);
}
