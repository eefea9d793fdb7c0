// \newcommand, \renewcommand, \newenvironment, \renewenvironment and the
// switches that go with definitions.

#include "tex/core/utils/Utf.h"
#include "tex/element/RowElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/MacroManager.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;

// An empty count slot gives 0, so a definition written without a count takes no arguments;
// parseIntArg is called only when there is text to read.
int32_t countOf(const std::wstring& text) {
  int32_t count = 0;
  if (!text.empty()) parseIntArg(text, count);
  return count;
}

// Shared by \newcommand and \renewcommand: vector 1 name, 2 text, 3 count, 4 default.
void defineCommand(const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args, bool renew,
                   bool& error, std::string& message) {
  // Slots up to args[4] are read below, hence the demand for five entries. Macros and commands are
  // both needed because the macro manager is handed the command table on each call.
  if (args.size() < 5 || parser.hasError() || !ctx.macros || !ctx.commands) {
    error = true;
    return;
  }
  const std::wstring& name = args[1];
  // The name is checked before substr(1) below, which would throw on an empty string, and a
  // rejected name leaves the macro manager untouched.
  if (!parser.isValidCommandName(name)) {
    error = true;
    message = (renew ? "Invalid name for the command: " : "Invalid name for the command '") + wideToUtf8(name);
    return;
  }
  const int32_t count = countOf(args[3]);
  // Macros are keyed without the leading character: \foo is stored under foo.
  const std::wstring key = name.substr(1);
  auto& m = *ctx.macros;
  // An empty slot 4 counts as "no default" and selects the plain variants; otherwise the default
  // text is passed along as well.
  if (args[4].empty()) {
    if (renew) {
      m.addRenewCommand(*ctx.commands, count, key, args[2], error, message);
    } else {
      m.addNewCommand(*ctx.commands, count, key, args[2], error, message);
    }
  } else if (renew) {
    m.addRenewCommandWithDefault(*ctx.commands, count, key, args[2], args[4], error, message);
  } else {
    m.addNewCommandWithDefault(*ctx.commands, count, key, args[2], args[4], error, message);
  }
}

// The element parameter is unnamed and stays as the caller set it: a definition takes effect
// through ctx.macros, not through an element.
void newcommandHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                       bool& error, std::string& message) {
  defineCommand(ctx, parser, args, false, error, message);
}

void renewcommandHandler(ElementPtr&, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                         bool& error, std::string& message) {
  defineCommand(ctx, parser, args, true, error, message);
}

// Vector 1 name, 2 begin text, 3 end text, 4 count.
void defineEnvironment(const ParseContext& ctx, std::vector<std::wstring>& args, bool renew, bool& error,
                       std::string& message) {
  if (args.size() < 5 || !ctx.macros || !ctx.commands) {
    error = true;
    return;
  }
  const int32_t count = countOf(args[4]);
  if (renew) {
    // Unlike a command name, the environment name in args[1] is passed whole, with no first
    // character cut off.
    ctx.macros->addRenewEnvironment(*ctx.commands, count, args[1], args[2], args[3], error, message);
  } else {
    ctx.macros->addNewEnvironment(*ctx.commands, count, args[1], args[2], args[3], error, message);
  }
}

void newenvironmentHandler(ElementPtr&, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                           bool& error, std::string& message) {
  defineEnvironment(ctx, args, false, error, message);
}

void renewenvironmentHandler(ElementPtr&, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                             bool& error, std::string& message) {
  defineEnvironment(ctx, args, true, error, message);
}

// Raises a counter rather than setting a flag, so switches nest: from 0, two \makeatletter give 2,
// and one \makeatother brings it back to 1.
void makeatletterHandler(ElementPtr&, const ParseContext&, TeXParser& parser, std::vector<std::wstring>&,
                         bool& error, std::string&) {
  if (parser.hasError()) {
    error = true;
    return;
  }
  ++parser.atIsLetter;
}

void makeatotherHandler(ElementPtr&, const ParseContext&, TeXParser& parser, std::vector<std::wstring>&,
                        bool& error, std::string&) {
  if (parser.hasError()) {
    error = true;
    return;
  }
  --parser.atIsLetter;
}

void fatalIfCmdConflictHandler(ElementPtr&, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>& args,
                               bool& error, std::string&) {
  if (args.size() < 2 || !ctx.macros) {
    error = true;
    return;
  }
  // Only the exact text "true" turns the checks on; anything else, "True" included, turns them off
  // without an error.
  ctx.macros->setConflictChecks(args[1] == L"true");
}

void breakEverywhereHandler(ElementPtr&, const ParseContext&, TeXParser&, std::vector<std::wstring>& args,
                            bool& error, std::string&) {
  if (args.size() < 2) {
    error = true;
    return;
  }
  // This assigns through a reference to a setting held outside the parser and the context, so the
  // value outlasts this call.
  element::breakEverywhere() = args[1] == L"true";
}

}  // namespace

void registerDefinitionHandlers(HandlerRegistry& registry) {
  // The braces count arguments without slot 0: {2, 2} fills slots 1 to 4, which meets the five
  // entries defineCommand asks for, and {1} goes with the checks for two.
  registry.add(L"newcommand", {2, 2}, newcommandHandler);
  registry.add(L"renewcommand", {2, 2}, renewcommandHandler);
  registry.add(L"newenvironment", {3, 2}, newenvironmentHandler);
  registry.add(L"renewenvironment", {3, 2}, renewenvironmentHandler);
  registry.add(L"makeatletter", {0}, makeatletterHandler);
  registry.add(L"makeatother", {0}, makeatotherHandler);
  registry.add(L"fatalIfCmdConflict", {1}, fatalIfCmdConflictHandler);
  registry.add(L"breakEverywhere", {1}, breakEverywhereHandler);
}
