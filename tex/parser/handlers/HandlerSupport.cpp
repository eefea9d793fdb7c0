#include "tex/parser/handlers/HandlerSupport.h"

#include "tex/core/formula/Formula.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

namespace handlers {

bool hasArguments(const std::vector<std::wstring>& args, std::size_t count, bool& error) {
  if (args.size() >= count) return true;
  error = true;
  return false;
}

namespace {

bool blank(const std::wstring& text) { return text.find_first_not_of(L" \t\r\n") == std::wstring::npos; }

template <class Parse>
bool rootOf(TeXParser& parser, const std::wstring& text, ElementPtr& root, bool& error, Parse parse) {
  root.reset();
  if (parser.hasError()) {
    error = true;
    return false;
  }
  // An empty argument is a missing part, not a failed parse: the elements put
  // a placeholder in its place, in strict parses too.
  if (blank(text)) return true;
  auto formula = parse();
  if (error) return false;
  if (!formula) {
    error = true;
    return false;
  }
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

}  // namespace handlers
