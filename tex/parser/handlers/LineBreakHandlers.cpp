// \\ and \cr: the end of an array row, or a line break in an ordinary formula.

#include <cwctype>
#include <optional>

#include "tex/core/units/Units.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/Formula.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/VRowElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;

bool blankChar(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Blanks and empty groups only ("{}", "{ }{}"): no line to set.
bool holdsNothing(const std::wstring& text) {
  bool inGroup = false;
  for (const wchar_t c : text) {
    if (blankChar(c)) continue;
    if (c == L'{' && !inGroup) inGroup = true;
    else if (c == L'}' && inGroup) inGroup = false;
    else return false;
  }
  return !inGroup;
}

// The extra space of "[length]", as "2pt", "-1.5ex" or "0.5\jot"; null when the
// bracket holds anything else (then it is ordinary text, as in "\\ [0,1]").
// A length that is not a plain amount with a unit is read and dropped.
std::optional<ElementPtr> bracketLength(const std::wstring& inside) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < inside.size() && blankChar(inside[i])) ++i;
  };
  skipBlanks();
  const size_t numberStart = i;
  if (i < inside.size() && (inside[i] == L'-' || inside[i] == L'+')) ++i;
  const size_t digitsStart = i;
  bool digits = false;
  while (i < inside.size() && (std::iswdigit(inside[i]) || inside[i] == L'.')) digits |= inside[i++] != L'.';
  if (!digits && i != digitsStart) return std::nullopt;
  const std::wstring number = inside.substr(numberStart, i - numberStart);
  skipBlanks();
  if (i < inside.size() && inside[i] == L'\\') {
    ++i;
    while (i < inside.size() && std::iswalpha(inside[i])) ++i;
    skipBlanks();
    if (i != inside.size()) return std::nullopt;
    return ElementPtr();
  }
  if (!digits) return std::nullopt;
  std::string unit;
  while (i < inside.size() && inside[i] < 128 && std::iswalpha(inside[i]))
    unit += static_cast<char>(std::towlower(inside[i++]));
  skipBlanks();
  if (i != inside.size() || unit.empty()) return std::nullopt;
  const int8_t code = tex::unitCodeOfName(unit);
  if (code == tex::kUnitPixel && unit != "px" && unit != "pix" && unit != "pixel") return std::nullopt;
  float amount = 0;
  parseFloatArg(number, amount);
  if (amount == 0)
    return ElementPtr();
  return std::make_shared<element::SpaceElement>(0.f, code, 0.f, code, amount, code);
}

// After \\: an optional "*" and an optional "[length]", as LaTeX reads them.
// Moves the parse position past what it takes; the result is a space whose
// depth widens the gap below the line, or null.
ElementPtr readRowEndOptions(TeXParser& parser) {
  int32_t at = parser.pos;
  auto skipBlanks = [&] {
    while (at < parser.len && blankChar(parser.text[static_cast<size_t>(at)])) ++at;
  };
  skipBlanks();
  if (at < parser.len && parser.text[static_cast<size_t>(at)] == L'*') {
    parser.pos = ++at;
    skipBlanks();
  }
  if (at >= parser.len || parser.text[static_cast<size_t>(at)] != L'[') return nullptr;
  const size_t close = parser.text.find(L']', static_cast<size_t>(at));
  if (close == std::wstring::npos || close >= static_cast<size_t>(parser.len)) return nullptr;
  const auto open = static_cast<size_t>(at);
  const auto space = bracketLength(parser.text.substr(open + 1, close - open - 1));
  if (!space) return nullptr;
  parser.pos = static_cast<int32_t>(close) + 1;
  return *space;
}

// Whether a line's extra space can join its last cell without changing what
// that cell is to the array layout (spanning cells, rules and aligned lines
// must stay the cell's own element).
bool acceptsSpace(const ElementPtr& cell) {
  if (!cell) return true;
  if (cell->alignment != -1) return false;
  return !dynamic_cast<const element::MulticolumnElement*>(cell.get()) &&
         !dynamic_cast<const element::MultiRowElement*>(cell.get()) &&
         !dynamic_cast<const element::HlineElement*>(cell.get());
}

// Between the lines of an ordinary formula only more room is offered.
void addSpace(core::Formula& cell, ElementPtr space, bool& error, std::string& message) {
  const auto* length = dynamic_cast<const element::SpaceElement*>(space.get());
  if (length && length->depth > 0 && acceptsSpace(cell.root))
    cell.add(std::move(space), error, message);
}

void rowEndHandler(std::shared_ptr<element::Element>&, const ParseContext& ctx, TeXParser& parser,
                   std::vector<std::wstring>& args, bool& error, std::string& message) {
  if (parser.hasError()) {
    error = true;
    return;
  }
  const bool lineBreak = !args.empty() && args[0] == L"\\";
  ElementPtr space = lineBreak ? readRowEndOptions(parser) : nullptr;
  if (parser.isArrayMode()) {
    // The grid's layout places the extra space as its kind does.
    const auto formula = parser.targetFormula();
    parser.addRow();
    if (parser.hasError()) {
      handlers::failWithParser(parser, error, message);
      return;
    }
    if (auto* array = dynamic_cast<core::ArrayFormula*>(formula.get()); array && lineBreak)
      array->markLineBreak(std::move(space));
    return;
  }
  // A break with nothing after it (pasted and recognised text often ends so,
  // or with an empty group) adds no empty line.
  if (parser.pos >= parser.len) return;
  const std::wstring rest = parser.getOverArgument();
  if (parser.hasError()) {
    handlers::failWithParser(parser, error, message);
    return;
  }
  if (holdsNothing(rest)) return;

  auto lines = createArrayFormula(ctx, error, message);
  if (error || !lines) {
    error = true;
    return;
  }
  const auto& formula = parser.targetFormula();
  if (!formula) {
    error = true;
    return;
  }
  lines->add(formula->root, error, message);
  if (error) return;
  addSpace(*lines, std::move(space), error, message);
  if (error) return;
  lines->addRow();
  TeXParser nested(ctx, parser.isPartial(), rest, lines, false, parser.isMathMode());
  nested.parse(ctx);
  if (nested.hasError()) {
    error = true;
    message = nested.message();
    return;
  }
  lines->checkDimensions();
  formula->root = lines->toVRowElement();
}

}  // namespace

void registerLineBreakHandlers(HandlerRegistry& registry) {
  registry.add(L"\\", {0}, rowEndHandler);
  registry.add(L"cr", {0}, rowEndHandler);
}
