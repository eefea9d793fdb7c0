#pragma once

#include <memory>
#include <string>

#include "tex/parser/ParseContext.h"

namespace core {
class Formula;
class ArrayFormula;
}  // namespace core
class TeXParser;

// The ways code outside the parser core starts a parse or obtains an empty
// formula. Each makes the target formula, runs a parser over the text with
// its own set of flags and turns the parser's error into the caller's.

std::shared_ptr<core::ArrayFormula> createArrayFormula(const ParseContext& ctx, bool& error, std::string& message);
std::shared_ptr<core::Formula> createFormula(const ParseContext& ctx, bool& error, std::string& message);
// A whole text: partial, first pass, math mode. A failed parse gives null.
std::shared_ptr<core::Formula> parseFormula(const ParseContext& ctx, const std::wstring& text, bool& error,
                                            std::string& message);
std::shared_ptr<core::Formula> parseFormulaNoFirstPass(const ParseContext& ctx, const std::wstring& text,
                                                       bool firstPass, bool& error, std::string& message);
// An argument of a command met by `enclosing`. In a partial parse a failure is
// not reported: the formula keeps what was built (an empty element when nothing).
std::shared_ptr<core::Formula> parseArgument(const ParseContext& ctx, TeXParser& enclosing, const std::wstring& text,
                                             bool& error);
std::shared_ptr<core::Formula> parseArgumentInMode(const ParseContext& ctx, TeXParser& enclosing,
                                                   const std::wstring& text, const std::string& textStyle,
                                                   bool firstPass, bool mathMode, bool& error);
std::shared_ptr<core::Formula> parseArgumentRoot(const ParseContext& ctx, TeXParser& enclosing,
                                                 const std::wstring& text, bool firstPass, bool& error);
// The formula of a predefined command name (cached when its root is not a row).
std::shared_ptr<core::Formula> parsePredefinedFormula(const ParseContext& ctx, const std::wstring& name,
                                                      bool& error, std::string& message);
