/*
 * Turns the name of a built-in command into a formula by parsing its stored text, with a cache per
 * context. The cache is asked first, so a cached name needs no parser, and a later change to its
 * text goes unnoticed.
 */
#include "tex/element/PredefinedFormulas.h"

#include "tex/element/CharacterMappings.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/data/PredefinedFormulasData.h"

namespace tex {

namespace {

std::shared_ptr<core::Formula> ownCopy(const core::Formula& cached) {
  auto copy = std::make_shared<core::Formula>(cached);
  // Copying the formula alone would leave both pointing at the same root.
  if (copy->root) copy->root = copy->root->clone();
  return copy;
}

}  // namespace

std::unordered_map<std::wstring, std::wstring> builtinPredefinedFormulas() {
  std::unordered_map<std::wstring, std::wstring> map;
  // emplace keeps the first text of a repeated name.
  for (const auto& f : data::kPredefinedFormulas) map.emplace(f.name, f.text);
  return map;
}

std::shared_ptr<core::Formula> lookupPredefinedFormula(ContextMappings& context, const std::wstring& name,
                                                       const FormulaParser& parse, bool& err, std::string& msg) {
  if (const auto cached = context.predefinedFormulaCache.find(name); cached != context.predefinedFormulaCache.end()) {
    return ownCopy(*cached->second);
  }
  const auto text = context.predefinedFormulas.find(name);
  if (text == context.predefinedFormulas.end() || !parse) {
    err = true;
    return nullptr;
  }
  auto formula = parse(text->second, err, msg);
  if (err) return nullptr;
  if (!formula) {
    err = true;
    return nullptr;
  }
  // A row comes straight from the parser and is not cached, so no copy is needed.
  if (dynamic_cast<const element::RowElement*>(formula->root.get())) return formula;
  context.predefinedFormulaCache.emplace(name, formula);
  return ownCopy(*formula);
}

}  // namespace tex
