/*
 * Feeds the data tables of environments and commands written in LaTeX to the macro manager,
 * environments first.
 */
#include "tex/parser/LaTeXMacros.h"

#include "tex/parser/MacroManager.h"
#include "tex/parser/data/LaTeXMacrosData.h"

void defineLaTeXMacros(macro::MacroManager& manager, macro::CommandTable& table, bool& error,
                       std::string& message) {
  manager.createExpansionMacro();
  for (const auto& env : parser_data::kLaTeXEnvironments) {
    manager.addNewEnvironment(table, env.count, env.name, env.begin, env.end, error, message);
    // Definitions stored before the failing one stay in place; nothing is rolled back.
    if (error) return;
  }
  for (const auto& cmd : parser_data::kLaTeXCommands) {
    manager.addNewCommand(table, cmd.count, cmd.name, cmd.text, error, message);
    if (error) return;
  }
}
