#include "tex/parser/handlers/HandlerSupport.h"

#include <cmath>

#include "tex/core/formula/Formula.h"
#include "tex/core/units/Units.h"
#include "tex/element/CharElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

bool hasArguments(const std::vector<std::wstring>& args, size_t count, bool& error) {
  if (args.size() >= count) return true;
  error = true;
  return false;
}

std::shared_ptr<core::Formula> argumentFormula(const ParseContext& ctx, TeXParser& parser, const std::wstring& text,
                                               bool& error) {
  auto formula = parseArgumentRoot(ctx, parser, text, false, error);
  if (error || !formula) {
    error = true;
    return nullptr;
  }
  return formula;
}

std::shared_ptr<element::SymbolElement> requireSymbol(const ParseContext& ctx, const std::string& name, bool& error,
                                                      std::string& message) {
  auto symbol = ctx.symbols ? ctx.symbols->find(name) : nullptr;
  if (!symbol) {
    error = true;
    message = "Unknown symbol: " + name;
  }
  return symbol;
}

namespace {

// Points in one unit at the nominal 10 pt size; the font-relative units
// (em, ex, mu) scale with the text, which the bound need not follow exactly.
float nominalPoints(uint8_t unit) {
  switch (static_cast<int8_t>(unit)) {
    case tex::kUnitEm: return 10.0f;
    case tex::kUnitEx: return 4.31f;
    case tex::kUnitPixel: return 1.0f;
    case tex::kUnitBigPoint: return 1.00375f;
    case tex::kUnitPica: return 12.0f;
    case tex::kUnitMu: return 10.0f / 18.0f;
    case tex::kUnitCm: return 28.452756f;
    case tex::kUnitMm: return 2.8452756f;
    case tex::kUnitInch: return 72.27f;
    case tex::kUnitScaledPoint: return 1.0f / 65536.0f;
    case tex::kUnitPoint: return 1.0f;
    case tex::kUnitDidot: return 1.07f;
    case tex::kUnitCicero: return 12.84f;
    case tex::kUnitRuleThickness: return 0.4f;
    default: return 10.0f;  // no unit: one box unit, about a quad
  }
}

// Some 70 cm: beyond any page, and small enough that a box grown from typed
// lengths still fits an image.
constexpr float kMaxDimensionPoints = 2000.0f;

}  // namespace

bool lengthWithinBounds(uint8_t unit, float amount, bool& error, std::string& message) {
  if (std::isfinite(amount) && std::fabs(amount) * nominalPoints(unit) <= kMaxDimensionPoints) return true;
  error = true;
  message = "Dimension too large (at most 2000pt)";
  return false;
}
