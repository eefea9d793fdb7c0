/*
 * Runs a new parser over a new formula for each text to be read. Whole texts pass through
 * parseFormulaNoFirstPass, where a parser error discards the formula. Arguments pass through
 * parseNested, which takes partial mode and properties from the enclosing parser and, in partial
 * mode, returns what was built in spite of an error. A predefined name is looked up in the
 * context's mappings, and its text is parsed directly once the macros have changed.
 */
#include "tex/parser/ParseEntryPoints.h"

#include "tex/element/CharacterMappings.h"
#include "tex/element/Formula.h"
#include "tex/element/PredefinedFormulas.h"
#include "tex/parser/MacroManager.h"
#include "tex/parser/TeXParser.h"

namespace {

// The parser is built on an empty source, so its constructor neither stores text nor runs a first
// pass. parse() is left out because it reports an error for empty text unless a first pass emptied
// it.
template <class F>
std::shared_ptr<F> emptyFormula(const ParseContext& ctx, bool& error, std::string& message) {
  auto formula = std::make_shared<F>();
  TeXParser parser(ctx, true, {}, formula, false, true);
  if (parser.hasError()) {
    error = true;
    message = parser.message();
    return nullptr;
  }
  return formula;
}

// The shared steps of the argument entry points. `keepEmpty` puts an empty
// element in place of a missing root when a partial parse failed.
std::shared_ptr<core::Formula> parseNested(const ParseContext& ctx, TeXParser& enclosing, const std::wstring& text,
                                           const std::string& textStyle, bool firstPass, bool mathMode,
                                           bool keepEmpty, bool& error) {
  auto formula = std::make_shared<core::Formula>();
  TeXParser nested(ctx, enclosing.isPartial(), text, formula, firstPass, mathMode);
  if (nested.hasError()) {
    error = true;
    return nullptr;
  }
  // Set before nested.parse(), because the groups that getArgument opens copy the style of the
  // formula around them.
  formula->textStyle = textStyle;
  if (enclosing.hasError() || !enclosing.targetFormula()) {
    error = true;
    return nullptr;
  }
  formula->properties = enclosing.targetFormula()->properties;
  nested.parse(ctx);
  // From here on a partial parse no longer sets the caller's error. An empty text, for example,
  // makes parse() fail with no root; the result then holds an EmptyElement, or keeps its null root
  // without keepEmpty. A source over the length limit was refused above and does reach the caller.
  if (nested.isPartial()) {
    if (keepEmpty && nested.hasError() && !formula->root) formula->root = std::make_shared<element::EmptyElement>();
    return formula;
  }
  if (nested.hasError()) {
    error = true;
    return nullptr;
  }
  return formula;
}

}  // namespace

std::shared_ptr<core::ArrayFormula> createArrayFormula(const ParseContext& ctx, bool& error, std::string& message) {
  return emptyFormula<core::ArrayFormula>(ctx, error, message);
}

std::shared_ptr<core::Formula> createFormula(const ParseContext& ctx, bool& error, std::string& message) {
  return emptyFormula<core::Formula>(ctx, error, message);
}

// The flag, not the name, decides whether the first pass runs. Although the parser is partial, an
// error after some elements were added still gives null, unlike in parseNested.
std::shared_ptr<core::Formula> parseFormulaNoFirstPass(const ParseContext& ctx, const std::wstring& text,
                                                       bool firstPass, bool& error, std::string& message) {
  auto formula = std::make_shared<core::Formula>();
  TeXParser parser(ctx, true, text, formula, firstPass, true);
  if (parser.hasError()) {
    error = true;
    message = parser.message();
    return nullptr;
  }
  formula->textStyle.clear();
  parser.parse(ctx);
  if (parser.hasError()) {
    error = true;
    message = parser.message();
    return nullptr;
  }
  return formula;
}

std::shared_ptr<core::Formula> parseFormula(const ParseContext& ctx, const std::wstring& text, bool& error,
                                            std::string& message) {
  return parseFormulaNoFirstPass(ctx, text, true, error, message);
}

std::shared_ptr<core::Formula> parseArgument(const ParseContext& ctx, TeXParser& enclosing, const std::wstring& text,
                                             bool& error) {
  if (enclosing.hasError()) {
    error = true;
    return nullptr;
  }
  return parseNested(ctx, enclosing, text, {}, true, true, true, error);
}

std::shared_ptr<core::Formula> parseArgumentInMode(const ParseContext& ctx, TeXParser& enclosing,
                                                   const std::wstring& text, const std::string& textStyle,
                                                   bool firstPass, bool mathMode, bool& error) {
  return parseNested(ctx, enclosing, text, textStyle, firstPass, mathMode, true, error);
}

// In a partial parse the returned formula can have a null root, so callers must allow for that.
std::shared_ptr<core::Formula> parseArgumentRoot(const ParseContext& ctx, TeXParser& enclosing,
                                                 const std::wstring& text, bool firstPass, bool& error) {
  return parseNested(ctx, enclosing, text, {}, firstPass, true, false, error);
}

// Missing mappings, or a name not found after a change, fail without a message; processEscape then
// goes on to the symbol table.
std::shared_ptr<core::Formula> parsePredefinedFormula(const ParseContext& ctx, const std::wstring& name,
                                                      bool& error, std::string& message) {
  if (!ctx.mappings) {
    error = true;
    return nullptr;
  }
  const tex::FormulaParser parse = [&ctx](const std::wstring& text, bool& err, std::string& msg) {
    return parseFormula(ctx, text, err, msg);
  };
  if (ctx.macros && ctx.macros->changed) {
    const auto text = ctx.mappings->predefinedFormulas.find(name);
    if (text == ctx.mappings->predefinedFormulas.end()) {
      error = true;
      return nullptr;
    }
    return parseFormula(ctx, text->second, error, message);
  }
  return tex::lookupPredefinedFormula(*ctx.mappings, name, parse, error, message);
}
