/*
 * Shared helpers that let command handlers check arguments, parse them into elements and look up
 * symbols, lengths, colours and the current array. Failures travel through the caller's error
 * flag, with a message where there is something to say, and the return value tells the handler to
 * stop. Both argument parsers go through one routine, so they treat blank text and earlier parser
 * errors alike.
 */
#include "tex/parser/handlers/HandlerSupport.h"

#include <cmath>
#include <iterator>

#include "tex/core/colour/ColorTable.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/CharElements.h"
#include "tex/element/Formula.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

namespace handlers {

// The count includes args[0], the command's own name: a handler reading args[1] and args[2] asks
// for 3.
bool hasArguments(const std::vector<std::wstring>& args, std::size_t count, bool& error) {
  if (args.size() >= count) return true;
  error = true;
  return false;
}

ElementPtr typedAtom(uint8_t atomType, ElementPtr e) {
  return std::make_shared<element::TypedElement>(atomType, atomType, std::move(e));
}

ElementPtr explicitSpace(float width, float height, int8_t unit) {
  return std::make_shared<element::SpaceElement>(width, unit, height, unit, 0.0f, unit);
}

bool isBlank(const std::wstring& text) { return text.find_first_not_of(L" \t\r\n") == std::wstring::npos; }

namespace {

// Holds the checks both parse variants share; `parse` runs only when the text isn't blank and the
// parser has no error yet.
template <class Parse>
bool rootOf(TeXParser& parser, const std::wstring& text, ElementPtr& root, bool& error, Parse parse) {
  // Cleared first, so a failed or blank parse can't leave an earlier element in the caller's
  // variable.
  root.reset();
  if (parser.hasError()) {
    error = true;
    return false;
  }
  // An empty argument is a missing part, not a failed parse: the elements put
  // a placeholder in its place, in strict parses too.
  if (isBlank(text)) return true;
  auto formula = parse();
  // The callback reports through this same flag, so it must be clear on entry: a flag already set
  // would make a good parse count as failed.
  if (error) return false;
  if (!formula) {
    error = true;
    return false;
  }
  // The root itself may be null, so true doesn't promise an element.
  root = formula->root;
  return true;
}

}  // namespace

bool parseRoot(const ParseContext& ctx, TeXParser& parser, const std::wstring& text, ElementPtr& root, bool& error) {
  return rootOf(parser, text, root, error, [&] { return parseArgumentRoot(ctx, parser, text, false, error); });
}

bool parseExpandedRoot(const ParseContext& ctx, TeXParser& parser, const std::wstring& text, ElementPtr& root,
                       bool& error) {
  return rootOf(parser, text, root, error, [&] { return parseArgument(ctx, parser, text, error); });
}

void failWithParser(const TeXParser& parser, bool& error, std::string& message) {
  error = true;
  if (message.empty() && parser.hasError()) message = parser.message();
}

namespace {

// Rough big points per unit (em and ex at a 10 pt font), enough to tell a
// sensible length from an absurd one.
constexpr float kNominalBigPoints[] = {10.0f, 4.3f,     1.0f,    1.0f,   12.0f,  0.5556f, 28.35f,
                                       2.835f, 72.0f, 1.52e-5f, 0.9963f, 1.066f, 12.79f, 0.04f};
constexpr float kMaxBigPoints = 10000.0f;

}  // namespace

// With unit 0, at 10 big points each, an amount of 1000 gives 10000 and passes, while 1001 gives
// 10010 and is refused. The sign doesn't matter.
bool lengthWithinBounds(uint8_t unit, float amount, const std::wstring& text, bool& error, std::string& message) {
  // A unit code beyond the table counts as one big point.
  const float perUnit = unit < std::size(kNominalBigPoints) ? kNominalBigPoints[unit] : 1.0f;
  const float size = std::fabs(amount) * perUnit;
  // An infinite or NaN size is refused as well.
  if (std::isfinite(size) && size <= kMaxBigPoints) return true;
  error = true;
  message = "The length " + wideToUtf8(text) + " is too large!";
  return false;
}

bool readDimension(const std::wstring& text, tex::Dimension& d, bool& error, std::string& message) {
  // The caller's dimension is overwritten even when the bound then refuses it.
  d = tex::parseDimension(text);
  return lengthWithinBounds(d.unit, d.value, text, error, message);
}

std::shared_ptr<element::SymbolElement> requireSymbol(const ParseContext& ctx, const std::string& name, bool& error,
                                                      std::string& message) {
  // A context without a symbol table fails just as an unknown name does.
  auto symbol = ctx.symbols ? ctx.symbols->find(name) : nullptr;
  if (!symbol) {
    error = true;
    message = "Unknown symbol: " + name;
  }
  return symbol;
}

core::ArrayFormula* currentArray(TeXParser& parser, const char* outside, bool& error, std::string& message) {
  // Array mode alone isn't enough: a target that isn't an ArrayFormula also ends in the error
  // below.
  auto* array = parser.isArrayMode() ? dynamic_cast<core::ArrayFormula*>(parser.targetFormula().get()) : nullptr;
  if (array) return array;
  error = true;
  if (outside) message = outside;
  return nullptr;
}

uint32_t readColour(const ParseContext& ctx, const std::wstring& text) {
  constexpr uint32_t kOpaqueBlack = 0xFF000000u;
  return ctx.colors ? tex::parseColor(*ctx.colors, wideToUtf8(text)) : kOpaqueBlack;
}

}  // namespace handlers
