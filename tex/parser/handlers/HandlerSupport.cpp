#include "tex/parser/handlers/HandlerSupport.h"

#include <cmath>
#include <iterator>

#include "tex/core/formula/Formula.h"
#include "tex/core/utils/Utf.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

bool argumentsHold(const std::vector<std::wstring>& args, size_t last, bool& error) {
  if (args.size() > last) return true;
  error = true;
  return false;
}

std::shared_ptr<element::Element> argumentRoot(const ParseContext& ctx, TeXParser& parser, const std::wstring& text,
                                               bool& error) {
  auto formula = parseArgument(ctx, parser, text, error);
  if (error || !formula) {
    error = true;
    return nullptr;
  }
  return formula->root;
}

std::shared_ptr<element::Element> argumentRootOrNone(const ParseContext& ctx, TeXParser& parser,
                                                     const std::wstring& text, bool& error) {
  auto formula = parseArgumentRoot(ctx, parser, text, false, error);
  if (error || !formula) {
    error = true;
    return nullptr;
  }
  return formula->root;
}

std::wstring declarationScope(TeXParser& parser) {
  if (parser.pos >= parser.len) return {};
  return parser.isArrayMode() ? parser.getCellText() : parser.getOverArgument();
}

bool isBlank(const std::wstring& text) {
  for (wchar_t c : text) {
    if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n') return false;
  }
  return true;
}

namespace {

// Rough big points per unit (em and ex at a 10 pt font), enough to tell a
// sensible length from an absurd one.
constexpr float kNominalBigPoints[] = {10.0f, 4.3f,     1.0f,       1.0f,   12.0f,           0.5556f, 28.35f,
                                       2.835f, 72.0f, 1.52e-5f, 0.9963f, 1.066f, 12.79f, 0.04f};
constexpr float kMaxBigPoints = 10000.0f;

}  // namespace

bool lengthWithinBounds(uint8_t unit, float amount, const std::wstring& text, bool& error, std::string& message) {
  const float perUnit = unit < std::size(kNominalBigPoints) ? kNominalBigPoints[unit] : 1.0f;
  const float size = std::fabs(amount) * perUnit;
  if (std::isfinite(size) && size <= kMaxBigPoints) return true;
  error = true;
  message = "The length " + wideToUtf8(text) + " is too large!";
  return false;
}
