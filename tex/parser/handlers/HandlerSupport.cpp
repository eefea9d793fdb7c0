#include "tex/parser/handlers/HandlerSupport.h"

#include "tex/core/colour/ColorTable.h"
#include "tex/core/formula/Formula.h"
#include "tex/core/utils/Utf.h"
#include "tex/parser/TeXParser.h"

bool hasArguments(const std::vector<std::wstring>& args, size_t last, bool& error) {
  if (args.size() > last) return true;
  error = true;
  return false;
}

core::ArrayFormula* currentArray(TeXParser& parser, const char* outside, bool& error, std::string& message) {
  auto* array = parser.isArrayMode() ? dynamic_cast<core::ArrayFormula*>(parser.targetFormula().get()) : nullptr;
  if (array) return array;
  error = true;
  if (outside) message = outside;
  return nullptr;
}

bool readColor(const ParseContext& ctx, const std::wstring& text, uint32_t& color, bool& error) {
  if (!ctx.colors) {
    error = true;
    return false;
  }
  color = tex::parseColor(*ctx.colors, wideToUtf8(text));
  return true;
}
