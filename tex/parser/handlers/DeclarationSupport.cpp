#include "tex/parser/handlers/DeclarationSupport.h"

#include "tex/core/formula/Formula.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

namespace handlers {

bool parseDeclarationScope(const ParseContext& ctx, TeXParser& parser, ScopeMode mode,
                           std::shared_ptr<element::Element>& root, bool& error) {
  root.reset();
  if (parser.hasError()) {
    error = true;
    return false;
  }
  const std::wstring rest = parser.getCellText();
  if (parser.hasError()) {
    error = true;
    return false;
  }
  const auto formula = mode == ScopeMode::Math
                           ? parseArgumentRoot(ctx, parser, rest, false, error)
                           : parseArgumentInMode(ctx, parser, rest, {}, false, parser.isMathMode(), error);
  if (error) return false;
  if (!formula) {
    error = true;
    return false;
  }
  root = formula->root;
  return true;
}

}  // namespace handlers
