// \left ... \middle ... \right, \big and its eleven kin, the moustaches, the
// bracket shorthands \Braket and \Set, and the math groups \( \) and \[ \].

#include "tex/core/units/Units.h"
#include "tex/element/FenceElements.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;
using Args = std::vector<std::wstring>;

constexpr int kKeepType = -1;
// TeX's \nulldelimiterspace, in points.
constexpr float kNullDelimiterSpace = 1.2f;

std::shared_ptr<element::SymbolElement> asSymbol(const ElementPtr& e) {
  return std::dynamic_pointer_cast<element::SymbolElement>(e);
}

// A delimiter written as \big( counts as its plain symbol.
ElementPtr unwrapBig(ElementPtr e) {
  if (auto* big = dynamic_cast<element::BigDelimiterElement*>(e.get())) return big->delimiter;
  return e;
}

// Where a delimiter is due, < and > are the angle brackets, as in TeX;
// everywhere else they stay relations.
ElementPtr asDelimiter(const ParseContext& ctx, ElementPtr e) {
  auto symbol = asSymbol(e);
  if (!symbol || (symbol->name != "lt" && symbol->name != "gt")) return e;
  bool error = false;
  std::string message;
  auto angle = handlers::requireSymbol(ctx, symbol->name == "lt" ? "langle" : "rangle", error, message);
  return angle ? angle : e;
}

bool parserFailed(const TeXParser& parser, bool& error, std::string& message) {
  if (!parser.hasError()) return false;
  handlers::failWithParser(parser, error, message);
  return true;
}

// The text from the parser's position up to the close string that balances
// `open`. A lenient parse that ends right behind the opening command gets an
// empty group, as it gets the rest of the text for any other open group.
bool readGroup(TeXParser& parser, const wchar_t* open, const wchar_t* close, std::wstring& content, bool& error,
               std::string& message) {
  if (parserFailed(parser, error, message)) return false;
  if (parser.pos >= parser.len) {
    content.clear();
    if (parser.isPartial()) return true;
    error = true;
    message = "Parse string not closed correctly!";
    return false;
  }
  content = parser.getGroup(open, close);
  return !parserFailed(parser, error, message);
}

// \big ... \Biggr: the argument's symbol in size class `Size`; the l and r
// forms make it an opening or closing atom. Anything but a single symbol is
// returned as it parsed, at its normal size.
template <int32_t Size, int Type>
void bigHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args& args, bool& error,
                std::string&) {
  ElementPtr root;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseRoot(ctx, parser, args[1], root, error)) return;
  auto symbol = asSymbol(asDelimiter(ctx, root));
  if (!symbol) {
    result = root;
    return;
  }
  ElementPtr big;
  if (symbol->name == "normaldot") {
    // "." is the empty delimiter, as in \left. : only its small width.
    big = std::make_shared<element::SpaceElement>(kNullDelimiterSpace, tex::kUnitPoint, 0.0f, tex::kUnitPoint, 0.0f,
                                                  tex::kUnitPoint);
  } else {
    big = std::make_shared<element::BigDelimiterElement>(symbol, Size);
  }
  if (Type != kKeepType) big->type = static_cast<uint8_t>(Type);
  result = big;
}

template <bool Left>
void moustacheHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                      std::string& message) {
  auto symbol = handlers::requireSymbol(ctx, Left ? "lmoustache" : "rmoustache", error, message);
  if (!symbol) return;
  auto big = std::make_shared<element::BigDelimiterElement>(symbol, 1);
  big->type = Left ? element::kAtomOpening : element::kAtomClosing;
  result = big;
}

void leftHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args& args, bool& error,
                 std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  std::wstring content;
  if (!readGroup(parser, L"\\left", L"\\right", content, error, message)) return;

  ElementPtr left;
  if (!handlers::parseRoot(ctx, parser, args[1], left, error)) return;
  left = asDelimiter(ctx, unwrapBig(left));
  if (parserFailed(parser, error, message)) return;
  const ElementPtr right = asDelimiter(ctx, unwrapBig(parser.getArgument(ctx)));
  if (parserFailed(parser, error, message)) return;

  // The whole formula, not only its root: it keeps the middles met inside.
  auto body = parseArgumentRoot(ctx, parser, content, false, error);
  if (error || !body) {
    error = true;
    return;
  }
  auto leftSymbol = asSymbol(left);
  auto rightSymbol = asSymbol(right);
  if (leftSymbol && rightSymbol) {
    std::vector<std::shared_ptr<element::MiddleElement>> middles;
    for (const auto& m : body->middles) {
      if (auto middle = std::dynamic_pointer_cast<element::MiddleElement>(m)) middles.push_back(middle);
    }
    result = std::make_shared<element::FencedElement>(body->root, leftSymbol, std::move(middles), rightSymbol);
    return;
  }
  // Delimiters that are not symbols cannot grow: set them as they are.
  auto row = element::RowElement::create();
  row->add(left);
  row->add(body->root);
  row->add(right);
  result = row;
}

void middleHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args& args, bool& error,
                   std::string&) {
  ElementPtr delimiter;
  if (!handlers::hasArguments(args, 2, error) ||
      !handlers::parseExpandedRoot(ctx, parser, args[1], delimiter, error)) {
    return;
  }
  result = std::make_shared<element::MiddleElement>(asDelimiter(ctx, delimiter));
}

// \[ ... \] in display style, \( ... \) in text style.
template <uint8_t Style>
void mathGroupHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args&, bool& error,
                      std::string& message) {
  constexpr bool display = Style == 0;
  std::wstring content;
  if (!readGroup(parser, display ? L"\\[" : L"\\(", display ? L"\\]" : L"\\)", content, error, message)) return;
  ElementPtr root;
  if (!handlers::parseRoot(ctx, parser, content, root, error)) return;
  result = std::make_shared<element::MathElement>(root, Style, !parser.isMathMode());
}

// \Braket{a \| b} and \Set{x \| p}: the separator "\|" becomes a middle bar
// (every one in a bra-ket, the first one in a set) inside a growing fence.
template <bool AllBars>
void bracketHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args& args, bool& error,
                    std::string&) {
  if (!handlers::hasArguments(args, 2, error)) return;
  std::wstring text = args[1];
  static const std::wstring bar = L"\\|";
  static const std::wstring middle = L"\\middle\\vert ";
  for (size_t at = text.find(bar); at != std::wstring::npos; at = text.find(bar, at)) {
    text.replace(at, bar.size(), middle);
    at += middle.size();
    if (!AllBars) break;
  }
  const std::wstring fence =
      AllBars ? L"\\left\\langle " + text + L"\\right\\rangle" : L"\\left\\{" + text + L"\\right\\}";
  handlers::parseExpandedRoot(ctx, parser, fence, result, error);
}

}  // namespace

void registerDelimiterHandlers(HandlerRegistry& registry) {
  using element::kAtomClosing;
  using element::kAtomOpening;
  registry.add(L"big", {1}, bigHandler<1, kKeepType>);
  registry.add(L"Big", {1}, bigHandler<2, kKeepType>);
  registry.add(L"bigg", {1}, bigHandler<3, kKeepType>);
  registry.add(L"Bigg", {1}, bigHandler<4, kKeepType>);
  registry.add(L"bigl", {1}, bigHandler<1, kAtomOpening>);
  registry.add(L"Bigl", {1}, bigHandler<2, kAtomOpening>);
  registry.add(L"biggl", {1}, bigHandler<3, kAtomOpening>);
  registry.add(L"Biggl", {1}, bigHandler<4, kAtomOpening>);
  registry.add(L"bigr", {1}, bigHandler<1, kAtomClosing>);
  registry.add(L"Bigr", {1}, bigHandler<2, kAtomClosing>);
  registry.add(L"biggr", {1}, bigHandler<3, kAtomClosing>);
  registry.add(L"Biggr", {1}, bigHandler<4, kAtomClosing>);
  registry.add(L"lmoustache", {0}, moustacheHandler<true>);
  registry.add(L"rmoustache", {0}, moustacheHandler<false>);
  registry.add(L"left", {1}, leftHandler);
  registry.add(L"middle", {1}, middleHandler);
  registry.add(L"[", {0}, mathGroupHandler<0>);
  registry.add(L"(", {0}, mathGroupHandler<2>);
  registry.add(L"Braket", {1}, bracketHandler<true>);
  registry.add(L"Set", {1}, bracketHandler<false>);
}
