// Reading an array's column specification: alignments, rules, declarations,
// @-columns, repetitions and user column types.

#include <algorithm>
#include <cwchar>

#include "tex/element/ArrayCellElements.h"
#include "tex/element/Formula.h"
#include "tex/element/MatrixElement.h"
#include "tex/fonts/StartupTables.h"

namespace element {

namespace {

// One argument at `pos`: a braced group (nesting kept) or a single character,
// after blanks. Moves `pos` past it; false when the text ends first.
bool readArgument(const std::wstring& s, size_t& pos, std::wstring& out) {
  while (pos < s.size() && (s[pos] == L' ' || s[pos] == L'\t')) ++pos;
  if (pos >= s.size()) return false;
  if (s[pos] != L'{') {
    out.assign(1, s[pos++]);
    return true;
  }
  int depth = 0;
  const size_t start = pos + 1;
  for (size_t i = pos; i < s.size(); ++i) {
    // A backslash takes the next character with it, so \{ and \} do not count as braces. For
    // "{a{b}c}" the result is "a{b}c" and `pos` ends at 7.
    if (s[i] == L'\\' && i + 1 < s.size()) {
      ++i;
    } else if (s[i] == L'{') {
      ++depth;
    } else if (s[i] == L'}' && --depth == 0) {
      out = s.substr(start, i - start);
      pos = i + 1;
      return true;
    }
  }
  return false;
}

bool fail(bool& err, std::string& msg, std::string text) {
  err = true;
  msg = std::move(text);
  return false;
}

// The element of a `>` or `@` argument, through the installed parser.
std::shared_ptr<Element> parseArgument(const std::wstring& text, bool partial, bool& err, std::string& msg) {
  auto& parser = columnArgumentParser();
  if (!parser) {
    fail(err, msg, "Column declarations cannot be read here.");
    return nullptr;
  }
  auto e = parser(text, partial, err, msg);
  // A parser that returns null without an error still counts as failed, so callers need only test
  // the result.
  if (!e && !err) err = true;
  return err ? nullptr : e;
}

}  // namespace

uint32_t& arrayRuleColor() {
  static uint32_t color = 0;
  return color;
}

// One table with the engine's, which saves and restores it around each render.
std::map<std::wstring, std::wstring>& columnTypes() { return tex::columnTypes(); }

// Empty until a parser is installed through the returned reference; until then `>` and `@`
// arguments end in an error.
ColumnArgumentParser& columnArgumentParser() {
  static ColumnArgumentParser parser;
  return parser;
}

// Works on a copy that macros rewrite as it is read. Alignments are 0 left, 1 right, 2 centred, or
// kAtColumn for an @-column. An error already set on entry skips the reading loop, but the padding
// at the end still runs.
void MatrixElement::parseColumnSpecification(const std::wstring& specification, bool& err, std::string& msg) {
  alignments.clear();
  std::wstring s = specification;
  size_t i = 0;
  int expansions = 0;
  // Puts `text` in place of s[i..after) and reads on from it.
  auto expand = [&](size_t after, const std::wstring& text) {
    // Repetitions and user types share this count, which stops a type whose text names itself.
    if (++expansions > kMaxColumnTypeExpansions)
      return fail(err, msg, "Column specification expands without end.");
    if (s.size() - after + text.size() > kMaxSpecificationLength)
      return fail(err, msg, "Column specification is too long.");
    // What stands before `i` is already in `alignments`, so it can be dropped: at the star of
    // "lc*{2}{r}|" the text becomes "rr|".
    s = text + s.substr(after);
    i = 0;
    return true;
  };

  while (i < s.size() && !err) {
    const wchar_t ch = s[i];
    // Columns read so far, hence the index of the next one: "|c|c|" stores its rules under 0, 1
    // and 2.
    const auto n = static_cast<int>(alignments.size());
    switch (ch) {
      case L'l': alignments.push_back(0); ++i; break;
      case L'r': alignments.push_back(1); ++i; break;
      case L'c': alignments.push_back(2); ++i; break;
      case L' ':
      case L'\t': ++i; break;
      case L'|': {
        int count = 0;
        while (i < s.size() && s[i] == L'|') ++count, ++i;
        vlines[n] = std::make_shared<VlineElement>(count);
        break;
      }
      case L'>':
      case L'@': {
        size_t pos = i + 1;
        std::wstring text;
        if (!readArgument(s, pos, text)) {
          fail(err, msg, "Missing argument in column specification.");
          break;
        }
        auto e = parseArgument(text, partial, err, msg);
        if (!e) break;
        i = pos;
        if (ch == L'>') {
          columnOptions[n] = e;
        } else {
          // Entries beyond the formula's present columns are cut first, so the element and its
          // kAtColumn mark get the same index: with 2 columns and 4 entries, both go in at 2.
          if (formula->currentColumn() < n) alignments.resize(static_cast<size_t>(formula->currentColumn()));
          formula->insertAtColumn(static_cast<int>(alignments.size()), e);
          alignments.push_back(kAtColumn);
        }
        break;
      }
      case L'*': {
        size_t pos = i + 1;
        std::wstring count, text;
        if (!readArgument(s, pos, count) || !readArgument(s, pos, text)) {
          fail(err, msg, "Missing argument in column specification.");
          break;
        }
        wchar_t* end = nullptr;
        // A count that is zero, negative or not a number gives an empty text, so the whole group
        // vanishes; *{2}{c|} gives "c|c|".
        const long long c = std::wcstoll(count.c_str(), &end, 10);
        if (c > 0 && text.size() * static_cast<unsigned long long>(c) > kMaxSpecificationLength) {
          fail(err, msg, "Column specification is too long.");
          break;
        }
        std::wstring repeated;
        for (long long k = 0; k < c; ++k) repeated += text;
        // The result can be ignored: a failure sets `err`, which ends the loop.
        expand(pos, repeated);
        break;
      }
      default: {
        const auto& types = columnTypes();
        size_t longest = 0;
        for (const auto& [name, text] : types) longest = std::max(longest, name.size());
        bool found = false;
        // The longest name wins: with types "a" and "ab", "abc" is read as "ab". Names starting
        // with a character that has its own case above are not reached, while one starting with p,
        // m or b goes before the paragraph columns.
        for (size_t len = std::min(s.size() - i, longest); len > 0; --len) {
          auto it = types.find(s.substr(i, len));
          if (it == types.end()) continue;
          found = true;
          expand(i + len, it->second);
          break;
        }
        if (found) break;
        // Paragraph columns p{w}, m{w}, b{w}: set flush left; the width is not kept.
        const size_t next = s.find_first_not_of(L" \t", i + 1);
        size_t after = i + 1;
        std::wstring width;
        // `next` is npos when only blanks follow, which the size test also rejects. Without a
        // closed group the letter falls through to a centred column.
        if ((ch == L'p' || ch == L'm' || ch == L'b') && next < s.size() && s[next] == L'{' &&
            readArgument(s, after, width)) {
          alignments.push_back(0);
          i = after;
          break;
        }
        alignments.push_back(2);
        ++i;
        break;
      }
    }
  }
  // Columns that the specification does not reach are centred: "l" over three columns gives 0, 2,
  // 2.
  if (formula && alignments.size() < static_cast<size_t>(formula->currentColumn()))
    alignments.resize(static_cast<size_t>(formula->currentColumn()), 2);
  if (alignments.empty()) alignments.push_back(2);
}

}  // namespace element
