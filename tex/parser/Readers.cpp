// Readers of command names, arguments, groups, cells and lengths.

#include <cwctype>
#include <utility>

#include "tex/core/units/Units.h"
#include "tex/element/Dimension.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/TeXParser.h"

namespace {

bool isLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool isLengthNumberChar(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.' || c == L',' || c == L'+' || c == L'-'; }

}  // namespace

bool TeXParser::isValidCharacterInCommand(wchar_t c) const { return isLetter(c) || (c == L'@' && atIsLetter != 0); }

std::wstring TeXParser::readCommandName() { return std::wstring(readCommandNameView()); }

// Expects pos on the backslash and leaves it behind the name: "\alpha x" gives "alpha" with pos on
// the blank, "\," gives the single character ",". The view points into text, so it must not be
// used after replaceText has changed the text.
std::wstring_view TeXParser::readCommandNameView() {
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos >= len) {
    error = true;
    return {};
  }
  ++pos;
  if (pos == len) return {};
  const int32_t start = pos;
  while (pos < len && isValidCharacterInCommand(text[pos])) ++pos;
  if (pos < len && text[pos] == 0) return {};
  if (pos == start) ++pos;
  const std::wstring_view name(text.data() + start, static_cast<size_t>(pos - start));
  if (name == L"cr" && pos < len && text[pos] == L' ') ++pos;
  return name;
}

// Takes the name with its backslash. The last character must be a letter even while "@" counts as
// one: "\a@b" can pass, "\a@" cannot.
bool TeXParser::isValidCommandName(const std::wstring& s) const {
  if (error || s.size() < 2 || s[0] != L'\\') return false;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!isValidCharacterInCommand(s[i])) return false;
  }
  return isLetter(s.back());
}

void TeXParser::skipWhitespace() {
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos > len) {
    error = true;
    return;
  }
  while (pos < len && isBlank(text[pos])) {
    if (text[pos] == L'\n') {
      ++line;
      lastLineFeed = pos;
    }
    ++pos;
  }
}

// Reads one braced group, command or character. The end of the text gives an EmptyElement, not an
// error. The result can be null, as for "{}" when the formula already has a root.
std::shared_ptr<element::Element> TeXParser::getArgument(const ParseContext& ctx) {
  while (true) {
    if (error) return nullptr;
    if (pos == len) return std::make_shared<element::EmptyElement>();
    if (pos < 0 || pos > len || !formula) {
      error = true;
      return nullptr;
    }
    skipWhitespace();
    if (error) return nullptr;
    if (pos == len) return std::make_shared<element::EmptyElement>();

    const wchar_t c = text[pos];
    if (c == L'{') {
      bool err = false;
      std::string msg;
      auto group = createFormula(ctx, err, msg);
      if (err || !group) {
        fail(msg);
        return nullptr;
      }
      // The group shares the enclosing formula's text style.
      group->textStyle = formula->textStyle;
      ++pos;
      // "{x" reads as "{x}", but a brace that opens at the very end has nothing to hold.
      if (pos >= len) {
        fail("Missing '}' at the end of the formula");
        return nullptr;
      }
      // The same parser reads the group, with formula pointing to it meanwhile. parse() returns
      // behind the matching "}" and lowers groupDepth there, hence no decrement here. The outer
      // formula is restored before the error test, so it is back on failure too.
      auto outer = std::exchange(formula, group);
      ++groupDepth;
      parse(ctx);
      formula = std::move(outer);
      if (error) return nullptr;
      if (!formula->root) return std::make_shared<element::RowElement>(group->root);
      return group->root;
    }
    if (c == L'\\') {
      auto e = processEscape(ctx);
      if (error) return nullptr;
      // processCommand has put a macro's expansion into text at pos and returned null. The loop
      // reads the argument again from there, so an expansion "ab" yields only "a" and leaves "b"
      // in the text.
      if (insertion) {
        insertion = false;
        continue;
      }
      return e;
    }
    auto e = convertCharacter(ctx, c, true);
    if (error) return nullptr;
    ++pos;
    return e;
  }
}

// Fills args by fixed positions: index 0 stays free for the name, 1 to count hold the mandatory
// arguments, the next ten the optional ones, and the last slot is where processCommand looks for a
// macro's expansion. With count 2 that is 1 to 2, 3 to 12, and 13. A position of 1 reads the
// optional arguments before the first mandatory one, 2 right after it.
void TeXParser::getOptsArgs(const ParseContext& ctx, int count, int position, std::vector<std::wstring>& args,
                            bool firstCommandAlone) {
  if (pos < 0 || pos > len) {
    error = true;
    return;
  }
  args.resize(static_cast<size_t>(count) + 12);
  if (count == 0) return;
  if (position == 1) {
    readOptionalArgumentText(count, args);
    if (error) return;
  }
  readArgumentText(ctx, 1, args, firstCommandAlone);
  if (error) return;
  if (position == 2) {
    readOptionalArgumentText(count, args);
    if (error) return;
  }
  for (int k = 2; k <= count; ++k) {
    readArgumentText(ctx, k, args);
    if (error) return;
  }
  // Blanks mean nothing in math; in text they stay, since parse() turns them into spaces.
  if (mathMode) skipWhitespace();
}

// Stores one argument as text, without its outer braces. Unbraced, it is one character or one
// command, so "12" gives "1" and then "2"; at the end of the text it is empty. args must already
// reach to index.
void TeXParser::readArgumentText(const ParseContext& ctx, int index, std::vector<std::wstring>& args,
                                 bool commandAlone) {
  skipWhitespace();
  if (error) return;
  if (pos >= len) {
    args[index].clear();
    return;
  }
  if (text[pos] == L'{') {
    args[index] = getGroupChars(L'{', L'}');
    return;
  }
  if (text[pos] == L'\\') {
    const std::wstring name = readCommandName();
    if (error) return;
    // A command takes its own arguments along: "\frac12" becomes "\frac{1}{2}" if the table gives
    // it two arguments. With commandAlone only the name is taken and the rest stays in the text.
    args[index] = commandAlone ? L"\\" + name : getCommandWithArgs(ctx, name);
  } else {
    args[index].assign(1, text[pos]);
    ++pos;
  }
}

// Reads up to ten bracket groups in a row into the slots after count, and clears the slot of the
// first one missing. "[a][b]c" with count 1 sets index 2 to "a", 3 to "b" and 4 to empty, with pos
// on "c".
void TeXParser::readOptionalArgumentText(int count, std::vector<std::wstring>& args) {
  for (int i = count + 1; i <= count + 10; ++i) {
    skipWhitespace();
    if (error) return;
    if (pos >= len) {
      for (int k = i; k <= count + 10; ++k) args[k].clear();
      return;
    }
    if (text[pos] != L'[') {
      args[i].clear();
      return;
    }
    args[i] = getGroupChars(L'[', L']');
    if (error) return;
  }
}

std::wstring TeXParser::getCommandWithArgs(const ParseContext& ctx, const std::wstring& name) {
  // Commands as arguments of commands nest as deep as the text allows.
  if (commandReadDepth >= kMaxNesting) {
    fail("The formula is nested too deeply");
    return {};
  }
  if (name == L"left") return getFenceText(ctx);
  auto info = ctx.commands ? ctx.commands->find(name) : nullptr;
  if (!info) return L"\\" + name;
  if (info->optionalPosition < 0 || info->optionalPosition > 2 || info->argumentCount < 0) {
    error = true;
    return {};
  }
  std::vector<std::wstring> args;
  // Counts the recursion through readArgumentText; it is lowered before the error test, so it
  // stays balanced on failure.
  ++commandReadDepth;
  getOptsArgs(ctx, info->argumentCount, info->optionalPosition, args);
  --commandReadDepth;
  if (error) return {};
  const size_t n = static_cast<size_t>(info->argumentCount);
  std::wstring out = L"\\" + name;
  for (int k = 0; k < info->optionalPosition && n > 0; ++k) {
    const std::wstring& opt = args[n + 1 + static_cast<size_t>(k)];
    if (!opt.empty()) out += L"[" + opt + L"]";
  }
  for (size_t k = 1; k <= n; ++k) {
    if (!args[k].empty()) out += L"{" + args[k] + L"}";
  }
  return out;
}

std::wstring TeXParser::getFenceText(const ParseContext& ctx) {
  // The whole fence, so that a command given \left(x\right) as its argument
  // gets the fence and not its inside with the delimiters cut off.
  std::wstring out = L"\\left";
  if (pos >= len) return out;
  // pos stands behind "\left", inside the fence. From "(x\right)" getGroup returns "(x" and moves
  // behind "\right", leaving the delimiter ")" for readArgumentText.
  out += getGroup(L"\\left", L"\\right");
  if (error) return {};
  out += L"\\right";
  skipWhitespace();
  if (error || pos >= len) return out;
  const bool braced = text[pos] == L'{';
  std::vector<std::wstring> right(2);
  ++commandReadDepth;
  readArgumentText(ctx, 1, right);
  --commandReadDepth;
  if (error) return {};
  return out + (braced ? L"{" + right[1] + L"}" : right[1]);
}

// Expects the opening word to be consumed already, so depth starts at 1, and returns the text
// before the matching close with pos behind it. Both words are matched character by character
// while the text is copied; closeStart remembers where in buffer the current candidate for close
// began, so that it can be cut off.
std::wstring TeXParser::getGroup(const std::wstring& open, const std::wstring& close) {
  if (pos < 0 || pos >= len) {
    error = true;
    return {};
  }
  int depth = 1;
  size_t openCount = 0;
  size_t closeCount = 0;
  int32_t closeStart = pos;
  wchar_t previous = 0;
  std::wstring buffer;
  const bool openEndsInLetter = !open.empty() && isValidCharacterInCommand(open.back());
  const bool closeEndsInLetter = !close.empty() && isValidCharacterInCommand(close.back());
  // A full match counts unless a command name would run on past it.
  auto counts = [&](bool endsInLetter) {
    // pos is on the last character of the match: "\left" in "\leftarrow" is followed by a letter
    // and does not count.
    return pos + 1 >= len || !endsInLetter || !isValidCharacterInCommand(text[pos + 1]);
  };

  while (pos < len && depth != 0) {
    wchar_t c = text[pos];
    if (c == L' ' && previous != L'\\') {
      while (pos < len && text[pos] == L' ') {
        buffer += L' ';
        ++pos;
      }
      if (pos >= len) break;
      c = text[pos];
      // A blank between two letters ends the command word, so "\le ft" must not go on to match
      // "\left".
      if (isValidCharacterInCommand(previous) && isValidCharacterInCommand(c)) {
        openCount = 0;
        closeCount = 0;
      }
    }
    openCount = (openCount < open.size() && c == open[openCount]) ? openCount + 1 : 0;
    if (closeCount < close.size() && c == close[closeCount]) {
      if (closeCount == 0) closeStart = static_cast<int32_t>(buffer.size());
      ++closeCount;
    } else {
      closeCount = 0;
      // The character that breaks a match can start the next: in "\r\right" the second backslash
      // fails where "i" was expected but begins the real close.
      if (!close.empty() && c == close[0]) {
        closeStart = static_cast<int32_t>(buffer.size());
        closeCount = 1;
      }
    }
    if (!open.empty() && openCount == open.size()) {
      if (counts(openEndsInLetter)) ++depth;
      openCount = 0;
    }
    if (!close.empty() && closeCount == close.size()) {
      if (counts(closeEndsInLetter)) --depth;
      closeCount = 0;
    }
    buffer += c;
    previous = c;
    ++pos;
  }
  if (depth == 0) {
    buffer.resize(static_cast<size_t>(closeStart));
    return buffer;
  }
  if (partial) return buffer;
  fail("Parse string not closed correctly!");
  return {};
}

// Expects pos on the open character and leaves it behind the matching close. For "{ab}" at 0,
// start is 1, the loop stops at 3, pos becomes 4 and substr(1, 2) gives "ab". A group that is
// never closed yields the rest of the text without an error.
std::wstring TeXParser::getGroupChars(wchar_t open, wchar_t close) {
  if (pos == len) return {};
  if (pos < 0 || pos > len) {
    error = true;
    return {};
  }
  if (text[pos] != open) {
    fail(std::string("Missing '") + static_cast<char>(open) + "'!");
    return {};
  }
  const int32_t start = pos + 1;
  int depth = 1;
  while (pos < len - 1 && depth != 0) {
    ++pos;
    const wchar_t c = text[pos];
    if (c == open) {
      ++depth;
    } else if (c == close) {
      --depth;
    } else if (c == L'\\' && pos < len - 1) {
      // An escaped character is passed over, so "\}" does not close the group.
      ++pos;
    }
  }
  ++pos;
  if (pos > len) pos = len;
  if (depth == 0) return text.substr(start, pos - 1 - start);
  return start < len ? text.substr(start, len - start) : std::wstring();
}

// Leaves pos on the separator or brace that ended the cell, for the caller to read. level starts
// at 1 and braces raise it, so "a{b&c}d&e" gives "a{b&c}d".
std::wstring TeXParser::getCellText() {
  if (pos == len) return {};
  if (pos < 0 || pos > len) {
    error = true;
    return {};
  }
  int level = 1;
  const int32_t start = pos;
  for (int32_t i = pos; i < len; ++i) {
    const wchar_t c = text[i];
    if (c == L'&' && level == 1) {
      pos = i;
      return text.substr(start, i - start);
    }
    if (c == L'\\') {
      if (level == 1 && i + 1 < len &&
          (text[i + 1] == L'\\' || (i + 2 < len && text[i + 1] == L'c' && text[i + 2] == L'r'))) {
        pos = i;
        return text.substr(start, i - start);
      }
      ++i;
      continue;
    }
    if (c == L'{') {
      ++level;
    } else if (c == L'}') {
      if (--level == 0) {
        pos = i;
        return text.substr(start, i - start);
      }
    }
  }
  if (level == 1) {
    pos = len;
    return text.substr(start);
  }
  fail("Illegal end, missing '}'!");
  return {};
}

std::wstring TeXParser::getOverArgument() {
  if (pos < 0 || pos >= len) {
    error = true;
    return {};
  }
  const int32_t start = pos;
  if (groupDepth == 0) {
    pos = len;
    return text.substr(start);
  }
  // The brace that closes the current group, found forwards so that later
  // groups at the same level keep their own braces.
  int depth = 0;
  for (int32_t i = pos; i < len; ++i) {
    const wchar_t c = text[i];
    if (c == L'\\') {
      ++i;
    } else if (c == L'{') {
      ++depth;
    } else if (c == L'}') {
      if (depth == 0) {
        // pos stays on the brace, so that parse() can meet it and close the group. For " b{c}d}"
        // the result is " b{c}d".
        pos = i;
        return text.substr(start, i - start);
      }
      --depth;
    }
  }
  // An unclosed group runs to the end of the text, as the main loop reads it.
  pos = len;
  return text.substr(start);
}

LengthResult TeXParser::getLength() {
  if (pos == len) return {255, -1.0f};
  if (pos < 0 || pos > len || !formula) {
    error = true;
    return {255, 0.0f};
  }
  skipWhitespace();
  if (error) return {255, 0.0f};
  // The length ends with its unit's letters, so that what follows it stays
  // for the main loop: `{a \above 1pt}` must not swallow the brace that
  // closes its group, nor "\kern-3mu-" the minus sign.
  const int32_t start = pos;
  while (pos < len && isLengthNumberChar(text[pos])) ++pos;
  // An exponent ("1e9pt") is part of the number, not the start of the unit.
  if (pos > start && pos + 1 < len && (text[pos] == L'e' || text[pos] == L'E') && iswdigit(text[pos - 1])) {
    // An "e" can also begin the unit: in "1em" no digit follows it, so pos stays and the letters
    // are read as the unit, while "1e-3pt" moves pos behind the 3.
    int32_t p = pos + 1;
    if (p < len && (text[p] == L'+' || text[p] == L'-')) ++p;
    if (p < len && iswdigit(text[p])) {
      pos = p;
      while (pos < len && iswdigit(text[pos])) ++pos;
    }
  }
  while (pos < len && isLetter(text[pos])) ++pos;
  const std::wstring word = text.substr(start, pos - start);
  if (pos < len && text[pos] == L' ') skipWhitespace();
  const tex::Dimension d = tex::parseDimension(word);
  return {d.unit, d.value};
}

// A code outside 0 to kUnitCount - 1 gives 1 whatever the amount is. The 255 that getLength
// returns without a unit becomes -1 as int8_t and ends here.
float lengthInPixels(uint8_t unit, float amount, const core::Environment& env) {
  const auto code = static_cast<int8_t>(unit);
  if (code < 0 || code >= tex::kUnitCount) return 1.0f;
  return amount * tex::convertUnit(code, env);
}
