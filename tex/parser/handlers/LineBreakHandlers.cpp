// \\ and \cr: the end of an array row, or a line break in an ordinary formula.

#include "tex/core/formula/Formula.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ElementHooks.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"

namespace {

bool blank(const std::wstring& s) {
  for (wchar_t c : s) {
    if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n') return false;
  }
  return true;
}

void rowEndHandler(std::shared_ptr<element::Element>&, const ParseContext& ctx, TeXParser& parser,
                   std::vector<std::wstring>&, bool& error, std::string& message) {
  if (parser.hasError()) {
    error = true;
    return;
  }
  if (parser.isArrayMode()) {
    parser.addRow();
    if (parser.hasError()) error = true;
    return;
  }
  // A break with nothing after it (pasted and recognised text often ends so)
  // adds no empty line.
  if (parser.pos >= parser.len) return;
  const std::wstring rest = parser.getOverArgument();
  if (parser.hasError()) {
    error = true;
    return;
  }
  if (blank(rest)) return;

  const auto& stack = parserElementKinds().stackLines;
  if (!elementKindAvailable(stack, "line breaks", error, message)) return;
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
  lines->addRow();
  TeXParser nested(ctx, parser.isPartial(), rest, lines, false, parser.isMathMode());
  nested.parse(ctx);
  if (nested.hasError()) {
    error = true;
    return;
  }
  lines->checkDimensions();
  formula->root = stack(*lines);
}

}  // namespace

void registerLineBreakHandlers(HandlerRegistry& registry) {
  registry.add(L"\\", rowEndHandler);
  registry.add(L"cr", rowEndHandler);
}
