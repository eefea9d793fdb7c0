/*
 * Ties the parser's tables to one context. prepareContext fills the tables, points the context at
 * them and registers them as on-change render state; createFormula and parse each build a new
 * ParseContext over those same tables. The context holds raw pointers into this object, so the
 * front end must live as long as they are used.
 */
#include "tex/engine/ParserFrontEnd.h"

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/element/AlphabetTables.h"
#include "tex/engine/TeXContext.h"
#include "tex/parser/ParseEntryPoints.h"

namespace tex {

void ParserFrontEnd::prepareContext(TeXContext& context, bool& error, std::string& message) {
  tables_.prepare(error, message);
  if (error) return;
  context.macroManager = &tables_.macros;
  context.commandTable = &tables_.commands;
  // Definitions are saved only when a source makes one: the tables are large.
  context.renderState.addOnChange(&tables_, [this] { return tables_.save(); });
  RenderState* state = &context.renderState;
  // The key must be the same &tables_ as in addOnChange; with another one willChange would find no
  // entry and definitions would outlast the render.
  tables_.macros.beforeChange = [this, state] { state->willChange(&tables_); };
  fontManager::forgetFailedAlphabets();
}

std::shared_ptr<core::Formula> ParserFrontEnd::createFormula(TeXContext& context, bool& error,
                                                             std::string& message) {
  return ::createFormula(parseContext(context), error, message);
}

void ParserFrontEnd::parse(TeXContext& context, const std::wstring& source,
                           const std::shared_ptr<core::Formula>& formula, bool& error, std::string& message) {
  parseSource(parseContext(context), source, formula, error, message);
}

ParseContext ParserFrontEnd::parseContext(TeXContext& context) {
  ParseContext ctx;
  ctx.macros = &tables_.macros;
  ctx.commands = &tables_.commands;
  ctx.context = &context;
  ctx.mappings = &context;
  ctx.textFont = &context.textFontRecord;
  ctx.colors = &context.colorTable;
  ctx.symbols = &context.symbolTable;
  TeXContext* engine = &context;
  // The lambda keeps this and the context as raw pointers, so a ParseContext must not outlive
  // either.
  ctx.loadAlphabet = [this, engine](fontManager::UnicodeBlock block, bool& error, std::string& message) {
    if (fontManager::isUnicodeBlockLoaded(block)) return;
    const auto& registrations = fontManager::alphabetRegistrations();
    const auto it = registrations.find(block);
    // A block without a registration is no error: the flag stays untouched.
    if (it == registrations.end() || !fontManager::unicodeBlockEquals(it->first, block)) return;
    AlphabetTables target(engine->symbolTable, *engine);
    fontManager::registerAlphabetOnDemand(loadingAlphabet_, target, it->second, error, message);
  };
  return ctx;
}

}  // namespace tex
