/*
 * Runs the handlers of predefined commands behind a check of their argument vector, and reads
 * numbers out of argument texts.
 */
#include "tex/parser/MacroInfo.h"

#include <sstream>

namespace macro {

std::shared_ptr<element::Element> PreDefMacro::invoke(const ParseContext& ctx, TeXParser& parser,
                                                      std::vector<std::wstring>& args, bool& error,
                                                      std::string& message) {
  if (argumentCount < 0 || args.size() < static_cast<size_t>(argumentCount) || !handler) {
    error = true;
    return nullptr;
  }
  std::shared_ptr<element::Element> result;
  handler(result, ctx, parser, args, error, message);
  // An element the handler built before it failed is dropped here.
  return error ? nullptr : result;
}

}  // namespace macro

namespace {

template <class T>
void extract(const std::wstring& text, T& value) {
  std::wistringstream in(text);
  T v{};
  // Reading stops at the first character that does not fit, so "12pt" read as an int gives 12. A
  // number out of range fails too: "3000000000" as an int32_t gives 0, not the limit.
  if (in >> v) {
    value = v;
  } else {
    value = T{};
  }
}

}  // namespace

void parseIntArg(const std::wstring& text, int32_t& value) { extract(text, value); }
void parseLongArg(const std::wstring& text, long& value) { extract(text, value); }
void parseFloatArg(const std::wstring& text, float& value) { extract(text, value); }
void parseUInt64Arg(const std::wstring& text, uint64_t& value) { extract(text, value); }
