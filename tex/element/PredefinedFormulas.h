#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace core {
class Formula;
}

namespace tex {

struct ContextMappings;

// The built-in commands defined by a short LaTeX text (\iff, \sin, \ldots):
// name without the backslash -> text.
std::unordered_map<std::wstring, std::wstring> builtinPredefinedFormulas();

// Parses a whole formula in math mode; sets `err` (and `msg`) on failure.
using FormulaParser =
    std::function<std::shared_ptr<core::Formula>(const std::wstring& text, bool& err, std::string& msg)>;

// The formula of a predefined command. A formula whose root is a single element
// is parsed once per context and cached; one whose root is a row is parsed at
// every use. Each call returns a formula of the caller's own whose root is a
// fresh copy, so that a command setting an attribute on it cannot change the
// cached one. A name without a text sets `err` without a message.
std::shared_ptr<core::Formula> lookupPredefinedFormula(ContextMappings& context, const std::wstring& name,
                                                       const FormulaParser& parse, bool& err, std::string& msg);

}  // namespace tex
