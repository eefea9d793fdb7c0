#pragma once

#include <string>

namespace macro {
class CommandTable;
class MacroManager;
}  // namespace macro

// Defines the environments and commands written in LaTeX; stops at the first
// failing definition (the error is the macro manager's).
void defineLaTeXMacros(macro::MacroManager& manager, macro::CommandTable& table, bool& error,
                       std::string& message);
