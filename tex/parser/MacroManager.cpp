/*
 * Stores commands and environments defined in TeX and expands them by replacing their parameters.
 * Each defining method checks the argument count and the name, then store() keeps the text and
 * default in the manager and puts an InflationMacroInfo into the command table. Invoking that
 * entry runs the shared expansion object, which finds the text by the name in args[0] and appends
 * the expanded text to args, where the caller picks it up. An environment is a command too, kept
 * under its name plus "@env", with its body as one more, last argument.
 */
#include "tex/parser/MacroManager.h"

#include "tex/core/utils/Utf.h"
#include "tex/parser/CommandTable.h"

namespace macro {

namespace {

// More parameters than any sensible definition; keeps argument vectors small.
constexpr int32_t kMaxArguments = 64;

}  // namespace

// With conflict checks off, this and checkDefined() let every name pass, so a new definition can
// then replace an existing one.
void MacroManager::checkUndefined(const std::wstring& name, bool& error, std::string& message) const {
  if (conflictCheck && isMacro(name)) {
    error = true;
    message = "Command " + wideToUtf8(name) + " already exists! Use renewcommand instead!";
  }
}

void MacroManager::checkDefined(const std::wstring& name, bool& error, std::string& message) const {
  if (conflictCheck && !isMacro(name)) {
    error = true;
    message = "Command " + wideToUtf8(name) + " is no defined! Use newcommand instead!";
  }
}

// A refused count sets the error but leaves the message as it was.
bool MacroManager::validCount(int32_t count, bool& error) const {
  if (count >= 0 && count <= kMaxArguments) return true;
  error = true;
  return false;
}

void MacroManager::setConflictChecks(bool on) {
  if (beforeChange) beforeChange();
  changed = true;
  conflictCheck = on;
}

void MacroManager::store(CommandTable& table, int32_t count, const std::wstring& name, const std::wstring& text,
                         const std::wstring* defaultText) {
  // Both hooks run before the first write, so they still find the previous definition in place.
  if (beforeChange) beforeChange();
  if (beforeDefinitionChange) beforeDefinitionChange(name);
  changed = true;
  if (!expansion) createExpansionMacro();
  commandCodes[name] = text;
  if (defaultText) {
    defaults[name] = *defaultText;
  } else {
    // A redefinition without a default has to remove the old one, or the expansion would go on
    // treating #1 as an optional argument.
    defaults.erase(name);
  }
  // The count covers the mandatory arguments only; an optional one comes on top and is read before
  // them (position 1).
  table.set(name, std::make_shared<InflationMacroInfo>(count, defaultText ? 1 : 0, expansion));
}

void MacroManager::addNewCommand(CommandTable& table, int32_t count, const std::wstring& name,
                                 const std::wstring& text, bool& error, std::string& message) {
  if (!validCount(count, error)) return;
  checkUndefined(name, error, message);
  if (error) return;
  store(table, count, name, text, nullptr);
}

void MacroManager::addNewCommandWithDefault(CommandTable& table, int32_t count, const std::wstring& name,
                                            const std::wstring& text, const std::wstring& defaultText, bool& error,
                                            std::string& message) {
  if (!validCount(count, error)) return;
  checkUndefined(name, error, message);
  if (error) return;
  store(table, count, name, text, &defaultText);
}

void MacroManager::addRenewCommand(CommandTable& table, int32_t count, const std::wstring& name,
                                   const std::wstring& text, bool& error, std::string& message) {
  if (!validCount(count, error)) return;
  checkDefined(name, error, message);
  if (error) return;
  store(table, count, name, text, nullptr);
}

void MacroManager::addRenewCommandWithDefault(CommandTable& table, int32_t count, const std::wstring& name,
                                              const std::wstring& text, const std::wstring& defaultText,
                                              bool& error, std::string& message) {
  if (!validCount(count, error)) return;
  checkDefined(name, error, message);
  if (error) return;
  store(table, count, name, text, &defaultText);
}

namespace {

// The body is the parameter after the environment's own: with a count of 2 the text becomes begin,
// " #3 ", end. The blanks keep a command word that ends the begin text from running into the first
// letter of the body, and one that ends the body from running into the end text.
std::wstring environmentText(int32_t count, const std::wstring& begin, const std::wstring& end) {
  return begin + L" #" + std::to_wstring(count + 1) + L" " + end;
}

}  // namespace

void MacroManager::addNewEnvironment(CommandTable& table, int32_t count, const std::wstring& name,
                                     const std::wstring& begin, const std::wstring& end, bool& error,
                                     std::string& message) {
  if (!validCount(count, error)) return;
  const std::wstring key = name + L"@env";
  checkUndefined(key, error, message);
  if (error) return;
  store(table, count + 1, key, environmentText(count, begin, end), nullptr);
}

void MacroManager::addRenewEnvironment(CommandTable& table, int32_t count, const std::wstring& name,
                                       const std::wstring& begin, const std::wstring& end, bool& error,
                                       std::string& message) {
  const std::wstring key = name + L"@env";
  // Unlike the renewing of a command, this refuses an unknown name even when conflict checks are
  // off.
  if (!isMacro(key)) {
    error = true;
    message = "Environment " + wideToUtf8(name) + "is not defined! Use newenvironment instead!";
    return;
  }
  if (!validCount(count, error)) return;
  checkDefined(key, error, message);
  if (error) return;
  store(table, count + 1, key, environmentText(count, begin, end), nullptr);
}

void MacroManager::NewCommandMacro::execute(MacroManager& manager, TeXParser&, std::vector<std::wstring>& args,
                                            bool& error) {
  if (args.size() < 12) {
    error = true;
    return;
  }
  const std::wstring& name = args[0];
  const std::wstring& text = manager.commandCodes[name];
  const auto def = manager.defaults.find(name);
  // The vector holds the name, n mandatory arguments, ten optional slots and one empty slot, so 14
  // entries mean n = 2. Whoever sizes the vector must keep to this layout, as n is known from
  // nowhere else.
  const size_t n = args.size() - 12;
  args.push_back(substituteParameters(text, args, n, def == manager.defaults.end() ? nullptr : &def->second));
}

std::shared_ptr<element::Element> InflationMacroInfo::invoke(const ParseContext& ctx, TeXParser& parser,
                                                             std::vector<std::wstring>& args, bool& error,
                                                             std::string&) {
  if (!expansion || !ctx.macros) {
    error = true;
    return nullptr;
  }
  // The text is looked up in the manager of the context, so that manager has to hold the
  // definition the table entry stands for. The result is text at the end of args, hence no element
  // is returned.
  expansion->execute(*ctx.macros, parser, args, error);
  return nullptr;
}

}  // namespace macro

// Copies the text with each #p replaced by its argument. An optional argument, given or default,
// becomes #1 and moves the mandatory ones up by one: with count 1, args[1] = "a" and default "d",
// "#1-#2" gives "d-a". With neither given nor default, #1 is the first mandatory argument.
std::wstring substituteParameters(const std::wstring& text, const std::vector<std::wstring>& args, size_t count,
                                  const std::wstring* defaultText) {
  // Parameter p (1-based) -> the string that replaces it.
  const std::wstring* optional = nullptr;
  // The first optional slot follows the mandatory arguments. An empty one counts as absent, so an
  // argument given as empty also falls back to the default.
  if (count + 1 < args.size() && !args[count + 1].empty()) {
    optional = &args[count + 1];
  } else if (defaultText) {
    optional = defaultText;
  }
  const size_t shift = optional ? 1 : 0;
  const size_t params = count + shift;
  auto argumentOf = [&](size_t p) -> const std::wstring& {
    if (shift && p == 1) return *optional;
    return args[p - shift];
  };

  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    // A # without a digit after it is ordinary text and is copied.
    if (c != L'#' || i + 1 >= text.size() || text[i + 1] < L'0' || text[i + 1] > L'9') {
      out += c;
      ++i;
      continue;
    }
    // Longest run of digits that still names a parameter: with nine or fewer
    // parameters "#12" is #1 followed by "2".
    size_t p = 0;
    size_t j = i + 1;
    size_t best = 0;
    size_t bestEnd = i + 1;
    while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
      p = p * 10 + static_cast<size_t>(text[j] - L'0');
      // Stopping here keeps the last number that fitted, and also keeps p from overflowing on a
      // long run of digits.
      if (p > params) break;
      ++j;
      if (p >= 1) {
        best = p;
        bestEnd = j;
      }
    }
    // No parameter has this number, as in "#0", or "#2" when there is only one: the # is copied
    // and the digits follow as plain text.
    if (best == 0) {
      out += c;
      ++i;
      continue;
    }
    // The argument goes straight to the output and is not scanned again, so a "#1" inside it stays
    // as written.
    out += argumentOf(best);
    i = bestEnd;
  }
  return out;
}
