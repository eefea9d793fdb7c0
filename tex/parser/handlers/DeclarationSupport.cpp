#include "tex/parser/handlers/DeclarationSupport.h"

#include "tex/element/Formula.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace handlers {

std::wstring declarationScope(TeXParser& parser) {
  if (parser.pos >= parser.len) return {};
  return parser.isArrayMode() ? parser.getCellText() : parser.getOverArgument();
}

bool parseDeclarationScope(const ParseContext& ctx, TeXParser& parser, ScopeMode mode,
                           std::shared_ptr<element::Element>& root, bool& error, std::string& message) {
  root.reset();
  if (parser.hasError()) {
    failWithParser(parser, error, message);
    return false;
  }
  std::wstring rest = parser.getCellText();
  if (parser.hasError()) {
    // The reader names what is wrong ("Illegal end, missing '}'!").
    failWithParser(parser, error, message);
    return false;
  }
  // As in TeX, the blanks after a control word end it: in text mode they
  // would otherwise open the declared text with a space.
  rest.erase(0, rest.find_first_not_of(L" \t\r\n"));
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
