#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tex/parser/MacroInfo.h"

namespace macro {

class CommandTable;
class MacroManager;

// A text macro: appends its expansion to the argument vector.
class Macro {
public:
  virtual ~Macro() = default;
  virtual void execute(MacroManager& manager, TeXParser& parser, std::vector<std::wstring>& args, bool& error) = 0;
};

// The commands and environments defined in LaTeX (at start-up and by
// \newcommand and its kin): stored as text with numbered parameters and
// expanded in place by the parser.
class MacroManager {
public:
  // Substitutes the arguments into the stored text of the name at index 0.
  class NewCommandMacro : public Macro {
  public:
    void execute(MacroManager& manager, TeXParser& parser, std::vector<std::wstring>& args, bool& error) override;
  };

  bool isMacro(std::wstring_view name) const { return commandCodes.find(name) != commandCodes.end(); }
  void checkUndefined(const std::wstring& name, bool& error, std::string& message) const;
  void checkDefined(const std::wstring& name, bool& error, std::string& message) const;

  void addNewCommand(CommandTable& table, int32_t count, const std::wstring& name, const std::wstring& text,
                     bool& error, std::string& message);
  void addNewCommandWithDefault(CommandTable& table, int32_t count, const std::wstring& name,
                                const std::wstring& text, const std::wstring& defaultText, bool& error,
                                std::string& message);
  void addRenewCommand(CommandTable& table, int32_t count, const std::wstring& name, const std::wstring& text,
                       bool& error, std::string& message);
  void addRenewCommandWithDefault(CommandTable& table, int32_t count, const std::wstring& name,
                                  const std::wstring& text, const std::wstring& defaultText, bool& error,
                                  std::string& message);
  void addNewEnvironment(CommandTable& table, int32_t count, const std::wstring& name, const std::wstring& begin,
                         const std::wstring& end, bool& error, std::string& message);
  void addRenewEnvironment(CommandTable& table, int32_t count, const std::wstring& name,
                           const std::wstring& begin, const std::wstring& end, bool& error, std::string& message);

  // Replaces the shared expansion macro of the user entries.
  void createExpansionMacro() { expansion = std::make_shared<NewCommandMacro>(); }

  bool conflictChecks() const { return conflictCheck; }
  void setConflictChecks(bool on);

  // Called before every change of the definitions, the command table entries
  // they make or the conflict switch, so that the owner can save the state a
  // render must not leave behind.
  std::function<void()> beforeChange;
  // Called after beforeChange with the name whose definition, default and
  // command table entry are about to change.
  std::function<void(const std::wstring& name)> beforeDefinitionChange;
  // Set by every change; the owner clears it when it puts a saved state back.
  // While set, predefined formulas are parsed afresh instead of cached, so
  // that a formula's own definitions do not get into the shared cache.
  bool changed = false;

  // Looked up by views as well, so that the first pass can ask about every
  // command word it reads without copying it.
  std::unordered_map<std::wstring, std::wstring, CommandNameHash, std::equal_to<>> commandCodes;
  std::unordered_map<std::wstring, std::wstring> defaults;
  std::shared_ptr<Macro> expansion;
  bool conflictCheck = true;

private:
  void store(CommandTable& table, int32_t count, const std::wstring& name, const std::wstring& text,
             const std::wstring* defaultText);
  bool validCount(int32_t count, bool& error) const;
};

// The description of a user definition: reads its arguments like any command
// and expands through the manager's shared macro.
class InflationMacroInfo : public MacroInfo {
public:
  InflationMacroInfo(int32_t count, int32_t position, std::shared_ptr<Macro> macro)
      : MacroInfo(count, position), expansion(std::move(macro)) {}

  std::shared_ptr<element::Element> invoke(const ParseContext& ctx, TeXParser& parser,
                                           std::vector<std::wstring>& args, bool& error,
                                           std::string& message) override;

  std::shared_ptr<Macro> expansion;
};

}  // namespace macro

// Substitutes #1… in `text`: the optional argument (or `defaultText`, when it
// is given and no optional argument was) takes #1 and shifts the mandatory
// ones by one. One scan, so a "#" inside an inserted argument stays as it is;
// a parameter number is read greedily only while it names a parameter.
std::wstring substituteParameters(const std::wstring& text, const std::vector<std::wstring>& args, size_t count,
                                  const std::wstring* defaultText);
