// Fractions: the prefix forms \frac, \binom, \cfrac, \sfrac, \genfrac and
// \longdiv, and the infix forms (\over, \atop, \above, \choose and kin, and
// the "withdelims" ones) that split the current group at the command.

#include <algorithm>
#include <limits>

#include "tex/element/CharElements.h"
#include "tex/element/Dimension.h"
#include "tex/element/FenceElements.h"
#include "tex/element/FractionElement.h"
#include "tex/element/LongDivElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/element/TransformElements.h"
#include "tex/element/VRowElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;
using element::FractionElement;
using element::SymbolElement;

constexpr uint8_t kEm = 0;
constexpr uint8_t kEx = 1;
constexpr uint8_t kCentred = 2;

std::shared_ptr<SymbolElement> delimiter(const char* name, uint8_t type) {
  return std::make_shared<SymbolElement>(name, type);
}

// A generalized fraction's delimiters: sized by the style, not the content,
// and standing where the null delimiters' space would be.
// It is an ordinary atom: amsmath sets \binom in a group, and an infix form
// fills its group (or the whole formula).
ElementPtr fence(ElementPtr content, const char* left, const char* right) {
  if (auto* fraction = dynamic_cast<FractionElement*>(content.get())) fraction->sideSpace = false;
  auto fenced = std::make_shared<element::FencedElement>(std::move(content), delimiter(left, element::kAtomOpening),
                                                         delimiter(right, element::kAtomClosing));
  fenced->fractionDelimiters = true;
  return std::make_shared<element::TypedElement>(element::kAtomOrdinary, element::kAtomOrdinary, std::move(fenced));
}

// Arguments 1 and 2 as numerator and denominator.
bool operands(const ParseContext& ctx, TeXParser& parser, const std::vector<std::wstring>& args, ElementPtr& num,
              ElementPtr& den, bool& error) {
  return handlers::hasArguments(args, 3, error) && handlers::parseRoot(ctx, parser, args[1], num, error) &&
         handlers::parseRoot(ctx, parser, args[2], den, error);
}

void fracHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string&) {
  ElementPtr num, den;
  if (!operands(ctx, parser, args, num, den, error)) return;
  result = std::make_shared<FractionElement>(num, den, true);
}

void binomHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  ElementPtr num, den;
  if (!operands(ctx, parser, args, num, den, error)) return;
  result = fence(std::make_shared<FractionElement>(num, den, false), "lbrack", "rbrack");
}

// \cfrac[l|r]{num}{den}: a continued-fraction level, always in display style.
void cfracHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  if (!handlers::hasArguments(args, 4, error)) return;
  const std::wstring& option = args[3];
  const uint8_t numeratorAlignment = option == L"r" ? 1 : option == L"l" ? 0 : kCentred;
  ElementPtr num, den;
  if (!operands(ctx, parser, args, num, den, error)) return;
  auto fraction = std::make_shared<FractionElement>(num, den, true, numeratorAlignment, kCentred);
  // amsmath sets it in a group (an ordinary atom), with a strut in the
  // numerator and a kern that takes back the closing null delimiter space.
  fraction->numeratorStrut = true;
  fraction->closingSideSpace = false;
  result = std::make_shared<element::RowElement>(std::make_shared<element::StyleElement>(0, fraction));
}

// The constants of a slanted fraction; text mode sets smaller, wider-spaced parts.
struct SlantedForm {
  float scaleX, scaleY, numeratorRaise, kernBefore, kernAfter;
};
constexpr SlantedForm kMathSlanted{0.75f, 0.75f, 0.45f, -0.13f, -0.065f};
constexpr SlantedForm kTextSlanted{0.6f, 0.5f, 0.75f, -0.24f, -0.24f};

ElementPtr raised(ElementPtr e, float exAmount) {
  auto column = std::make_shared<element::VRowElement>(std::move(e));
  column->setRaise(kEx, exAmount);
  return column;
}

ElementPtr kern(float em) { return std::make_shared<element::SpaceElement>(em, kEm, 0.f, kEm, 0.f, kEm); }

void sfracHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  ElementPtr num, den;
  if (!operands(ctx, parser, args, num, den, error)) return;
  const bool math = parser.isMathMode();
  const SlantedForm& form = math ? kMathSlanted : kTextSlanted;

  ElementPtr slash;
  if (math) {
    if (ctx.symbols) slash = ctx.symbols->find("slash");
  } else {
    ElementPtr solidus = ctx.symbols ? ctx.symbols->find("textfractionsolidus") : nullptr;
    slash = raised(std::make_shared<element::ScaleElement>(solidus, 1.25f, 0.65f), 0.4f);
  }
  auto row = std::make_shared<element::RowElement>(
      raised(std::make_shared<element::ScaleElement>(num, form.scaleX, form.scaleY), form.numeratorRaise));
  row->add(kern(form.kernBefore));
  row->add(slash);
  row->add(kern(form.kernAfter));
  row->add(std::make_shared<element::ScaleElement>(den, form.scaleX, form.scaleY));
  result = row;
}

// A delimiter argument: its symbol, or none when it is not a single symbol.
bool delimiterArgument(const ParseContext& ctx, TeXParser& parser, const std::wstring& text,
                       std::shared_ptr<SymbolElement>& symbol, bool& error) {
  ElementPtr root;
  if (!handlers::parseRoot(ctx, parser, text, root, error)) return false;
  symbol = std::dynamic_pointer_cast<SymbolElement>(root);
  return true;
}

// \genfrac{left}{right}{thickness}{style}{num}{den}.
void genfracHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                    bool& error, std::string&) {
  if (!handlers::hasArguments(args, 7, error)) return;
  std::shared_ptr<SymbolElement> left, right;
  if (!delimiterArgument(ctx, parser, args[1], left, error) ||
      !delimiterArgument(ctx, parser, args[2], right, error)) {
    return;
  }
  const bool explicitThickness = !args[3].empty();
  const tex::Dimension thickness = explicitThickness ? tex::parseDimension(args[3]) : tex::Dimension{};
  int32_t style = 0;
  if (!args[4].empty()) parseIntArg(args[4], style);
  // Only 0 to 3 name a style (display, text, script, scriptscript).
  style = std::clamp(style, 0, 3);
  ElementPtr num, den;
  if (!handlers::parseRoot(ctx, parser, args[5], num, error) ||
      !handlers::parseRoot(ctx, parser, args[6], den, error)) {
    return;
  }
  auto fraction =
      std::make_shared<FractionElement>(num, den, explicitThickness, thickness.unit, thickness.value);
  auto fenced = std::make_shared<element::FencedElement>(fraction, left, right);
  // TeX sets a generalized fraction's delimiters, when it has any, in place of
  // the null delimiters' space on its sides.
  fenced->fractionDelimiters = true;
  fraction->sideSpace = !fenced->left && !fenced->right;
  result = std::make_shared<element::RowElement>(
      std::make_shared<element::StyleElement>(static_cast<uint8_t>(2 * style), fenced));
}

// An operand of a long division; false when it does not fit in 32 bits.
bool divisionOperand(const std::wstring& text, long& value) {
  value = 0;
  parseLongArg(text, value);
  if (value == 0) {
    // The reader gives 0 for a number too large for it; that is no zero.
    std::size_t i = text.find_first_not_of(L" \t\r\n");
    if (i != std::wstring::npos && (text[i] == L'+' || text[i] == L'-')) ++i;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
      if (text[i] != L'0') return false;
    }
  }
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// \longdiv{dividend}{divisor}.
void longdivHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                    bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 3, error)) return;
  long dividend = 0;
  long divisor = 0;
  const bool fits = divisionOperand(args[1], dividend) && divisionOperand(args[2], divisor);
  if (fits && divisor == 0) {
    error = true;
    message = "Divisor must not be 0.";
    return;
  }
  if (!fits) {
    error = true;
    message = "Long division needs numbers that fit in 32 bits.";
    return;
  }
  auto division = std::make_shared<element::LongDivElement>(ctx.layoutContext(), static_cast<int32_t>(divisor),
                                                              static_cast<int32_t>(dividend), error, message);
  if (!error) result = division;
}

// --- infix forms ---

// What an infix command builds around its fraction.
struct InfixForm {
  bool rule = true;
  bool explicitThickness = false;  // a length follows the command
  const char* left = nullptr;      // fence symbols, none for a bare fraction
  const char* right = nullptr;
};

// Moves what the group holds so far out as the numerator, reads the length
// when the form has one, and parses the rest of the group (or array cell) as
// the denominator. The parser resumes at the group's end.
bool infixOperands(const ParseContext& ctx, TeXParser& parser, bool readLength, ElementPtr& num, ElementPtr& den,
                   LengthResult& length, bool& error, std::string& message) {
  num = parser.takeFormulaRoot();
  if (parser.hasError()) {
    handlers::failWithParser(parser, error, message);
    return false;
  }
  if (readLength) {
    length = parser.getLength();
    if (parser.hasError()) {
      handlers::failWithParser(parser, error, message);
      return false;
    }
  }
  const std::wstring rest = parser.getCellText();
  if (!handlers::parseRoot(ctx, parser, rest, den, error) || parser.hasError()) {
    handlers::failWithParser(parser, error, message);
    return false;
  }
  return true;
}

ElementPtr infixFraction(ElementPtr num, ElementPtr den, const InfixForm& form, const LengthResult& length) {
  if (form.explicitThickness) return std::make_shared<FractionElement>(num, den, length.unit, length.amount);
  return std::make_shared<FractionElement>(num, den, form.rule);
}

template <const InfixForm& form>
void infixHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>&,
                  bool& error, std::string& message) {
  ElementPtr num, den;
  LengthResult length;
  if (!infixOperands(ctx, parser, form.explicitThickness, num, den, length, error, message)) return;
  auto fraction = infixFraction(num, den, form, length);
  result = form.left ? fence(fraction, form.left, form.right) : fraction;
}

constexpr InfixForm kOver{};
constexpr InfixForm kAtop{false};
constexpr InfixForm kAbove{true, true};
constexpr InfixForm kChoose{false, false, "lbrack", "rbrack"};
constexpr InfixForm kBrace{false, false, "lbrace", "rbrace"};
constexpr InfixForm kBrack{false, false, "lsqbrack", "rsqbrack"};
constexpr InfixForm kBangle{false, false, "langle", "rangle"};

// A delimiter given to a "withdelims" form; a sized delimiter counts as its symbol.
bool infixDelimiter(const ParseContext& ctx, TeXParser& parser, const std::wstring& text, ElementPtr& e,
                    bool& error) {
  if (!handlers::parseRoot(ctx, parser, text, e, error)) return false;
  if (auto* big = dynamic_cast<element::BigDelimiterElement*>(e.get())) e = big->delimiter;
  return true;
}

// \overwithdelims{l}{r}, \atopwithdelims{l}{r}, \abovewithdelims{l}{r} length.
template <const InfixForm& form>
void withDelimsHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                       std::vector<std::wstring>& args, bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 3, error)) return;
  if (parser.hasError()) {
    error = true;
    return;
  }
  ElementPtr num, den, left, right;
  LengthResult length;
  if (!infixOperands(ctx, parser, form.explicitThickness, num, den, length, error, message)) return;
  if (!infixDelimiter(ctx, parser, args[1], left, error) || !infixDelimiter(ctx, parser, args[2], right, error)) {
    return;
  }
  auto fraction = infixFraction(num, den, form, length);
  auto leftSymbol = std::dynamic_pointer_cast<SymbolElement>(left);
  auto rightSymbol = std::dynamic_pointer_cast<SymbolElement>(right);
  if (leftSymbol && rightSymbol) {
    auto fenced = std::make_shared<element::FencedElement>(fraction, leftSymbol, rightSymbol);
    fenced->fractionDelimiters = true;
    if (auto* f = dynamic_cast<FractionElement*>(fraction.get()); f && (fenced->left || fenced->right)) {
      f->sideSpace = false;
    }
    result = fenced;
    return;
  }
  auto row = std::make_shared<element::RowElement>(left);
  row->add(fraction);
  row->add(right);
  result = row;
}

}  // namespace

void registerFractionHandlers(HandlerRegistry& registry) {
  registry.add(L"frac", {2}, fracHandler);
  registry.add(L"binom", {2}, binomHandler);
  registry.add(L"cfrac", {2, 1}, cfracHandler);
  registry.add(L"sfrac", {2}, sfracHandler);
  registry.add(L"genfrac", {6}, genfracHandler);
  registry.add(L"longdiv", {2}, longdivHandler);
  registry.add(L"over", {0}, infixHandler<kOver>);
  registry.add(L"atop", {0}, infixHandler<kAtop>);
  registry.add(L"above", {0}, infixHandler<kAbove>);
  registry.add(L"choose", {0}, infixHandler<kChoose>);
  registry.add(L"brace", {0}, infixHandler<kBrace>);
  registry.add(L"brack", {0}, infixHandler<kBrack>);
  registry.add(L"bangle", {0}, infixHandler<kBangle>);
  registry.add(L"overwithdelims", {2}, withDelimsHandler<kOver>);
  registry.add(L"atopwithdelims", {2}, withDelimsHandler<kAtop>);
  registry.add(L"abovewithdelims", {2}, withDelimsHandler<kAbove>);
}
