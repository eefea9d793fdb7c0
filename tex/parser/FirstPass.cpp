// The rewriting of a source before it is parsed: comments, Unicode scripts,
// the degree sign, definitions, user commands and environments.

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "tex/core/utils/Utf.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/MacroManager.h"
#include "tex/parser/TeXParser.h"

namespace {

const std::unordered_map<wchar_t, wchar_t>& unicodeSuperscriptMap() {
  static const std::unordered_map<wchar_t, wchar_t> map = {
      {0x2070, L'0'}, {0x00B9, L'1'}, {0x00B2, L'2'}, {0x00B3, L'3'}, {0x2074, L'4'}, {0x2075, L'5'},
      {0x2076, L'6'}, {0x2077, L'7'}, {0x2078, L'8'}, {0x2079, L'9'}, {0x207A, L'+'}, {0x207B, L'-'},
      {0x207C, L'='}, {0x207D, L'('}, {0x207E, L')'}, {0x207F, L'n'}};
  return map;
}

const std::unordered_map<wchar_t, wchar_t>& unicodeSubscriptMap() {
  static const std::unordered_map<wchar_t, wchar_t> map = {
      {0x2080, L'0'}, {0x2081, L'1'}, {0x2082, L'2'}, {0x2083, L'3'}, {0x2084, L'4'},
      {0x2085, L'5'}, {0x2086, L'6'}, {0x2087, L'7'}, {0x2088, L'8'}, {0x2089, L'9'},
      {0x208A, L'+'}, {0x208B, L'-'}, {0x208C, L'='}, {0x208D, L'('}, {0x208E, L')'}};
  return map;
}

using namespace std::string_view_literals;

// Commands whose one argument is taken as it stands, comments included.
bool takesUnexpandedArgument(std::wstring_view name) {
  for (const auto command : {L"dynamic"sv, L"Text"sv, L"Textit"sv, L"Textbf"sv, L"Textitbf"sv, L"externalFont"sv}) {
    if (name == command) return true;
  }
  return false;
}

bool isDefinition(std::wstring_view name) {
  return name == L"newcommand"sv || name == L"renewcommand"sv || name == L"newenvironment"sv ||
         name == L"renewenvironment"sv;
}

// Whether the first pass does anything with the command: most commands it
// passes over, and it asks without copying their names.
bool concernsFirstPass(const ParseContext& ctx, std::wstring_view name) {
  return isDefinition(name) || (ctx.macros && ctx.macros->isMacro(name)) || name == L"begin"sv ||
         name == L"makeatletter"sv || name == L"makeatother"sv || takesUnexpandedArgument(name);
}

// How deep \begin and \end nest in the text, comments left out. Each body
// is read again inside its expansion, so a deep nest (an environment left
// open takes the rest of the text) is refused before the first expansion.
int environmentNesting(std::wstring_view text) {
  int depth = 0;
  int deepest = 0;
  const auto word = [&text](size_t at, std::wstring_view name) {
    return text.substr(at, name.size()) == name &&
           (at + name.size() == text.size() || !std::iswalpha(static_cast<wint_t>(text[at + name.size()])));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%') {
      while (i < text.size() && text[i] != L'\n' && text[i] != L'\r') ++i;
    } else if (text[i] == L'\\') {
      if (word(i + 1, L"begin"sv)) {
        deepest = std::max(deepest, ++depth);
      } else if (word(i + 1, L"end"sv) && depth > 0) {
        --depth;
      }
      ++i;
    }
  }
  return deepest;
}

// Whether `s` ends in a control word (\alpha): a letter after it would
// lengthen the word.
bool endsInControlWord(std::wstring_view s) {
  size_t i = s.size();
  while (i > 0 && std::iswalpha(static_cast<wint_t>(s[i - 1])))
    --i;
  return i < s.size() && i > 0 && s[i - 1] == L'\\';
}

}  // namespace

void TeXParser::firstPass(const ParseContext& ctx) {
  if (error) return;
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos >= len) {
    error = true;
    return;
  }
  std::vector<std::wstring> args;
  pos = 0;
  if (!formula) {
    error = true;
    return;
  }
  environmentTails.clear();
  if (environmentNesting(std::wstring_view(text).substr(0, static_cast<size_t>(len))) > kMaxNesting) {
    fail("The formula is nested too deeply");
    return;
  }
  while (pos < len) {
    while (!environmentTails.empty() && pos >= len - environmentTails.back()) environmentTails.pop_back();
    // Every script character is U+00B2 or above: most characters need no call.
    const bool replaced = text[pos] >= 0x00B2 && replaceUnicodeScript();
    if (error) return;
    if (!replaced) {
      const wchar_t c = text[pos];
      if (c == L'%') {
        int32_t end = pos + 1;
        while (end < len && text[end] != L'\r' && text[end] != L'\n') ++end;
        if (end == len - 1) ++end;  // a line break that ends the text goes too
        text.erase(static_cast<size_t>(pos), static_cast<size_t>(end - pos));
        len = static_cast<int32_t>(text.size());
      } else if (c == L'\\') {
        int start = pos;
        const std::wstring_view word = readCommandNameView();
        if (error) return;
        std::wstring starred = takeStarredMacro(ctx, word);
        if (starred.empty() && !concernsFirstPass(ctx, word))
          continue;
        const std::wstring name = starred.empty() ? std::wstring(word) : std::move(starred);
        processFirstPassCommand(ctx, name, args, start);
        if (error) {
          // An unknown environment would otherwise show as its bare body.
          if (!partial || name == L"begin") return;
          error = false;
        }
        args.clear();
      } else if (c == 0x00B0) {
        if (!replaceText(pos, pos + 1, L"^{\\circ}")) return;
        ++pos;
      } else {
        ++pos;
      }
    }
  }
  pos = 0;
  len = static_cast<int32_t>(text.size());
  firstPassEmptied = len == 0;
}

bool TeXParser::replaceUnicodeScript() {
  if (error) return false;
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos >= len || !formula) {
    error = true;
    return false;
  }
  const wchar_t c = text[pos];
  // Every script character is U+00B2 or above: ASCII goes by at once.
  if (c < 0x00B2) return false;
  std::wstring replacement;
  if (const auto sup = unicodeSuperscriptMap().find(c); sup != unicodeSuperscriptMap().end()) {
    replacement = L"\\mathcumsup{" + std::wstring(1, sup->second) + L"}";
  } else if (const auto sub = unicodeSubscriptMap().find(c); sub != unicodeSubscriptMap().end()) {
    replacement = L"\\mathcumsub{" + std::wstring(1, sub->second) + L"}";
  } else {
    return false;
  }
  if (!replaceText(pos, pos + 1, replacement)) return false;
  pos += static_cast<int32_t>(replacement.size());
  return true;
}

std::wstring TeXParser::takeStarredMacro(const ParseContext& ctx, std::wstring_view word) {
  if (error || !ctx.macros || word.empty() || !isValidCharacterInCommand(word.front()))
    return {};
  if (pos < 0 || pos >= len || text[static_cast<size_t>(pos)] != L'*')
    return {};
  std::wstring starred = std::wstring(word) + L'*';
  if (!ctx.macros->isMacro(starred))
    return {};
  ++pos;
  return starred;
}

void TeXParser::processFirstPassCommand(const ParseContext& ctx, const std::wstring& name,
                                        std::vector<std::wstring>& args, int& start) {
  if (error) return;
  if (isDefinition(name)) {
    defineMacroInFirstPass(ctx, name, args, start);
  } else if (ctx.macros && ctx.macros->isMacro(name)) {
    expandUserMacro(ctx, name, args, start);
  } else if (name == L"begin") {
    expandEnvironment(ctx, args, start);
  } else if (name == L"makeatletter") {
    ++atIsLetter;
  } else if (name == L"makeatother") {
    --atIsLetter;
  } else if (takesUnexpandedArgument(name)) {
    getOptsArgs(ctx, 1, 0, args);
  }
}

void TeXParser::defineMacroInFirstPass(const ParseContext& ctx, const std::wstring& name,
                                       std::vector<std::wstring>& args, int& start) {
  if (error) return;
  if (start < 0 || start >= len || len > static_cast<int32_t>(text.size())) {
    error = true;
    return;
  }
  auto info = ctx.commands ? ctx.commands->find(name) : nullptr;
  if (!info || info->optionalPosition < 0 || info->optionalPosition > 2 || info->argumentCount < 0) {
    error = true;
    return;
  }
  getOptsArgs(ctx, info->argumentCount, info->optionalPosition, args);
  if (error) return;
  bool err = false;
  std::string msg;
  info->invoke(ctx, *this, args, err, msg);
  if (err) {
    fail(std::move(msg));
    return;
  }
  if (pos < start) {
    error = true;
    return;
  }
  replaceText(start, pos, {});
  pos = start;
}

void TeXParser::expandUserMacro(const ParseContext& ctx, const std::wstring& name, std::vector<std::wstring>& args,
                                int& start) {
  if (error) return;
  if (len > static_cast<int32_t>(text.size())) {
    error = true;
    return;
  }
  auto info = ctx.commands ? ctx.commands->find(name) : nullptr;
  if (!info || info->optionalPosition < 0 || info->optionalPosition > 2 || info->argumentCount < 0) {
    error = true;
    return;
  }
  if (!countExpansion(name)) return;
  getOptsArgs(ctx, info->argumentCount, info->optionalPosition, args);
  if (error) return;
  args.resize(static_cast<size_t>(info->argumentCount) + 12);
  args[0] = name;
  bool err = false;
  std::string msg;
  info->invoke(ctx, *this, args, err, msg);
  std::wstring replacement;
  if (err) {
    if (!partial) {
      fail(std::move(msg));
      return;
    }
    // Keep the command; only its arguments go.
    start += static_cast<int>(name.size()) + 1;
  } else {
    replacement = args.back();
    // TeX skips the blanks after a command word: a command without arguments
    // takes them with its name (\text{\textasciicircum b} is "^b"), unless its
    // expansion ends in a command word that the next letter would lengthen.
    if (info->argumentCount == 0 && !name.empty() && isValidCharacterInCommand(name.back()) &&
        !endsInControlWord(replacement)) {
      skipWhitespace();
      if (error)
        return;
    }
  }
  if (pos < start) {
    error = true;
    return;
  }
  // The blanks after a braced last argument stay: in text they are a space
  // (\text{\textbf{if} x}), which the first pass, reading all as math,
  // would otherwise take away with the arguments.
  int32_t end = pos;
  while (end > start && text[end - 1] == L' ')
    --end;
  if (end == pos || (text[end - 1] != L'}' && text[end - 1] != L']'))
    end = pos;
  if (!replaceText(start, end, replacement))
    return;
  pos = start;
}

void TeXParser::expandEnvironment(const ParseContext& ctx, std::vector<std::wstring>& args, int& start) {
  if (error) return;
  if (start < 0 || start >= len || len > static_cast<int32_t>(text.size())) return;
  if (pos < 0 || pos > len) {
    error = true;
    return;
  }
  args.assign(13, {});
  readArgumentText(ctx, 1, args);
  if (error) return;
  if (mathMode) skipWhitespace();
  if (error) return;
  const std::wstring name = args[1];
  std::wstring internal = name + L"@env";
  auto info = ctx.commands ? ctx.commands->find(internal) : nullptr;
  // A starred environment (align*, gather*, ...) differs only in equation
  // numbers, which are never drawn: it reads as the plain one unless defined.
  if (!info && ctx.commands && name.size() > 1 && name.back() == L'*') {
    internal = name.substr(0, name.size() - 1) + L"@env";
    info = ctx.commands->find(internal);
  }
  if (!info) {
    fail("Unknown environment: " + wideToUtf8(name) + " at position " + std::to_string(line) + ":" +
         std::to_string(pos - lastLineFeed - 1));
    return;
  }
  if (!countExpansion(internal)) return;
  // Each body is read again inside its expansion: bound the nesting, which
  // an environment left open takes to the end of the text.
  if (static_cast<int>(environmentTails.size()) >= kMaxNesting) {
    fail("The formula is nested too deeply");
    return;
  }
  const int n = info->argumentCount;
  std::vector<std::wstring> envArgs(static_cast<size_t>(std::max(n, 0)) + 11);
  for (int k = 1; k < n; ++k) {
    readArgumentText(ctx, k, envArgs);
    if (error) return;
  }
  if (mathMode) skipWhitespace();
  if (error) return;
  const std::wstring body = pos < len ? getGroup(L"\\begin{" + name + L"}", L"\\end{" + name + L"}") : std::wstring();
  if (error) return;

  std::wstring replacement = L"{\\makeatletter \\" + internal;
  for (int k = 1; k < n; ++k) replacement += L"{" + envArgs[static_cast<size_t>(k)] + L"}";
  replacement += L"{" + body + L"}\\makeatother}";
  if (pos < start) {
    error = true;
    return;
  }
  if (!replaceText(start, pos, replacement)) return;
  environmentTails.push_back(len - start - static_cast<int32_t>(replacement.size()));
  pos = start;
}
