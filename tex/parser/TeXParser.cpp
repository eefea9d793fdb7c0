#include "tex/parser/TeXParser.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <typeinfo>
#include <utility>

#include "tex/core/units/Units.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CharElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/Formula.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/element/UnderOverElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/MacroManager.h"
#include "tex/parser/ParseEntryPoints.h"

namespace {

using ElementPtr = std::shared_ptr<element::Element>;

// Parsers active on this thread, nested through groups, arguments and mapped
// characters; bounds the recursion of self-referring definitions.
thread_local int activeParses = 0;
// The tallest of the parses that ended inside the current one, counted in
// nested parses and script levels: what the current parse builds may hold it.
thread_local int heightBelow = 0;

class NestingGuard {
public:
  explicit NestingGuard(const int& scriptLevels) : levels(scriptLevels), outer(heightBelow) {
    ++activeParses;
    heightBelow = 0;
  }
  ~NestingGuard() {
    const int height = heightBelow + levels + 1;
    heightBelow = --activeParses == 0 ? 0 : std::max(outer, height);
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

private:
  const int& levels;
  int outer;
};

// Whether `e` is a T. The kinds asked for here have no subclasses, so the
// exact type answers what a dynamic_cast would, for less: the parser asks for
// every script it reads.
template <class T>
bool isExactly(const element::Element& e) {
  return typeid(e) == typeid(T);
}

// The nucleus of an element that carries scripts (`x` of x^a, the operator
// of a big operator), or null: a third script wraps the element again, so
// chains like x^2^2^2 deepen the tree one level per script.
element::Element* scriptedBase(element::Element& e) {
  if (isExactly<element::ScriptsElement>(e))
    return static_cast<element::ScriptsElement&>(e).base.get();
  if (isExactly<element::BigOperatorElement>(e))
    return static_cast<element::BigOperatorElement&>(e).base.get();
  return nullptr;
}

// Appends to an accumulating scripts element (primes, Unicode scripts);
// false when `e` is none.
bool appendCumulative(element::Element& e, ElementPtr sub, ElementPtr sup) {
  if (!isExactly<element::CumulativeScriptsElement>(e))
    return false;
  auto* scripts = static_cast<element::CumulativeScriptsElement*>(&e);
  if (sub)
    scripts->addSubscript(std::move(sub));
  if (sup)
    scripts->addSuperscript(std::move(sup));
  return true;
}

// 1 when `e` is a horizontal delimiter drawn over its content, 2 under, 0 otherwise.
int overUnderSide(const element::Element& e) {
  if (!isExactly<element::OverUnderDelimiterElement>(e))
    return 0;
  return static_cast<const element::OverUnderDelimiterElement&>(e).over ? 1 : 2;
}

void setDelimiterScript(element::Element& e, ElementPtr script) {
  if (auto* d = dynamic_cast<element::OverUnderDelimiterElement*>(&e))
    d->setScript(std::move(script));
}

ElementPtr makeScripts(ElementPtr base, ElementPtr sub, ElementPtr sup) {
  return std::make_shared<element::ScriptsElement>(std::move(base), std::move(sub), std::move(sup));
}

// How many scripted elements `e` stands on (x^a is 1, x^a^b 2), at most `limit`.
int scriptLevels(element::Element* e, int limit) {
  int levels = 0;
  while (e && levels < limit && (e = scriptedBase(*e)))
    ++levels;
  return levels;
}

// An empty group is still an atom, one of no size: "{}=b" spaces the
// relation after it and "x^{}" keeps the space after its script. `e` was read
// from text[from, to); only braces with nothing but blanks inside count, not
// a group whose commands made nothing.
ElementPtr atomOfEmptyGroup(ElementPtr e, const std::wstring& text, int32_t from, int32_t to) {
  const auto* row = element::kindCast<element::RowElement>(e.get());
  if (e && (!row || !row->children.empty())) return e;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
  while (from < to && blank(text[static_cast<size_t>(from)])) ++from;
  if (to - from < 2 || text[static_cast<size_t>(from)] != L'{' || text[static_cast<size_t>(to) - 1] != L'}') return e;
  for (int32_t i = from + 1; i < to - 1; ++i) {
    if (!blank(text[static_cast<size_t>(i)])) return e;
  }
  return std::make_shared<element::PlaceholderElement>();
}

// A blank of text: its face's interword space.
std::shared_ptr<element::SpaceElement> textBlank() {
  auto blank = std::make_shared<element::SpaceElement>(int8_t{0});
  blank->ofText = true;
  return blank;
}

}  // namespace

TeXParser::TeXParser(const ParseContext& ctx, bool partialMode, std::wstring source,
                     std::shared_ptr<core::Formula> target, bool runFirstPass, bool math)
    : partial(partialMode), mathMode(math), formula(std::move(target)) {
  if (!source.empty()) {
    text = std::move(source);
    len = static_cast<int32_t>(std::min<size_t>(text.size(), kMaxTextLength));
    if (text.size() > static_cast<size_t>(kMaxTextLength)) fail("The formula is too long");
    if (runFirstPass) firstPass(ctx);
  }
  if (!formula) {
    error = true;
  } else {
    arrayMode = formula->isArrayFormula();
  }
}

TeXParser::~TeXParser() = default;

void TeXParser::fail(std::string message) {
  error = true;
  if (!message.empty()) errorMessage = std::move(message);
}

bool TeXParser::positionValid() const {
  return len <= static_cast<int32_t>(text.size()) && pos >= 0 && pos < len;
}

bool TeXParser::replaceText(int32_t from, int32_t to, const std::wstring& replacement) {
  const size_t newSize = text.size() - static_cast<size_t>(to - from) + replacement.size();
  if (newSize > static_cast<size_t>(kMaxTextLength)) {
    fail("The formula is too long");
    return false;
  }
  text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), replacement);
  len = static_cast<int32_t>(text.size());
  return true;
}

bool TeXParser::countExpansion(std::wstring_view name) {
  if (++expansions <= kMaxExpansions) return true;
  fail("Too many expansions of \\" + wideToUtf8(name) + ": is its definition recursive?");
  return false;
}

void TeXParser::addElement(std::shared_ptr<element::Element> e) {
  if (error) return;
  if (!formula) {
    error = true;
    return;
  }
  bool err = false;
  std::string msg;
  formula->add(std::move(e), err, msg);
  if (err) fail(msg);
}

void TeXParser::addRow() {
  if (error) return;
  if (!formula) {
    error = true;
    return;
  }
  if (!arrayMode) {
    fail("Can not add row in none-array mode!");
    return;
  }
  auto* array = dynamic_cast<core::ArrayFormula*>(formula.get());
  if (!array) {
    fail("Can't convert to ArrayFormula");
    return;
  }
  array->addRow();
}

std::shared_ptr<element::Element> TeXParser::getLastElement() {
  if (error) return nullptr;
  if (!formula) {
    error = true;
    return nullptr;
  }
  if (auto* row = element::kindCast<element::RowElement>(formula->root.get())) return row->takeLastElement();
  return std::exchange(formula->root, nullptr);
}

std::shared_ptr<element::Element> TeXParser::takeFormulaRoot() {
  if (error) return nullptr;
  if (!formula) {
    error = true;
    return nullptr;
  }
  return std::exchange(formula->root, nullptr);
}

void TeXParser::addPrime(const ParseContext& ctx, const char* symbol) {
  ElementPtr base = getLastElement();
  if (error) return;
  ElementPtr prime = ctx.symbols ? ElementPtr(ctx.symbols->find(symbol)) : nullptr;
  if (base && appendCumulative(*base, nullptr, prime)) {
    addElement(base);
  } else {
    addElement(std::make_shared<element::CumulativeScriptsElement>(base, nullptr, prime));
  }
}

void TeXParser::parseMathSpan(const ParseContext& ctx) {
  ++pos;  // the "$"
  uint8_t style = 2;
  bool display = false;
  if (pos < len && text[pos] == L'$') {
    style = 0;
    display = true;
    ++pos;
  }
  if (pos > len) {
    error = true;
    return;
  }
  const int32_t start = pos;
  while (pos < len && text[pos] != L'$') pos += (text[pos] == L'\\' && pos + 1 < len) ? 2 : 1;
  const std::wstring content = text.substr(start, pos - start);
  if (pos < len) ++pos;  // the closing "$"
  bool err = false;
  auto span = parseArgumentRoot(ctx, *this, content, false, err);
  if (err || !span || error) {
    error = true;
    return;
  }
  // Only text reads a "$": the span stands in text.
  addElement(std::make_shared<element::MathElement>(span->root, style, true));
  if (error) return;
  if (display) {
    if (pos < len && text[pos] == L'$') {
      ++pos;
    } else {
      fail("Missing '$$' at the end of a display formula");
    }
  }
}

void TeXParser::parse(const ParseContext& ctx) {
  if (error) return;
  // A source that the first pass emptied (only a comment) draws nothing.
  if (len == 0 && firstPassEmptied && formula) return;
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos >= len || !formula) {
    error = true;
    return;
  }
  NestingGuard guard(longestScriptChain);
  if (activeParses > kMaxNesting) {
    fail("The formula is nested too deeply");
    return;
  }
  while (pos < len && !error) {
    const wchar_t c = text[pos];
    switch (c) {
      case L'\t':
      case L'\r':
        ++pos;
        break;
      case L'\n':
        ++line;
        lastLineFeed = pos;
        ++pos;
        break;
      case L' ':
        if (!mathMode) {
          addElement(textBlank());
          // After a sentence's end (not after a capital's full stop, "A. B")
          // TeX widens the space by the font's extra space, a ninth of a quad.
          if (endsSentence(pos)) {
            addElement(std::make_shared<element::SpaceElement>(1.0f / 9, tex::kUnitEm, 0.0f, tex::kUnitEm, 0.0f,
                                                                tex::kUnitEm));
          }
          addElement(std::make_shared<element::BreakMarkElement>());
        }
        ++pos;
        break;
      case L'"':
        for (int i = 0; i < 2 && !error; ++i) {
          if (mathMode) {
            addPrime(ctx, "prime");
          } else {
            addElement(convertCharacter(ctx, L'\'', true));
          }
        }
        ++pos;
        break;
      case L'$':
        if (mathMode) {
          ++pos;
        } else {
          parseMathSpan(ctx);
        }
        break;
      case L'&': {
        auto* array = arrayMode ? dynamic_cast<core::ArrayFormula*>(formula.get()) : nullptr;
        if (!array) {
          fail("Misplaced '&': it separates the cells of an array");
          return;
        }
        array->addColumn();
        ++pos;
        break;
      }
      case L'\'':
      case 0x2019:
      case 0x2035:
        if (mathMode) {
          addPrime(ctx, c == 0x2035 ? "backprime" : "prime");
        } else {
          addElement(convertCharacter(ctx, c, true));
        }
        ++pos;
        break;
      case L'\\': {
        ElementPtr e = processEscape(ctx);
        if (error) return;
        if (e) {
          addElement(e);
          if (arrayMode && isExactly<element::HlineElement>(*e)) {
            auto* array = dynamic_cast<core::ArrayFormula*>(formula.get());
            if (!array) {
              error = true;
              return;
            }
            array->addRow();
          }
        }
        insertion = false;
        break;
      }
      case L'^':
        addElement(getScripts(ctx, L'^'));
        break;
      case L'_':
        if (mathMode) {
          addElement(getScripts(ctx, L'_'));
        } else {
          addElement(std::make_shared<element::UnderScoreElement>());
          ++pos;
        }
        break;
      case L'{': {
        const int32_t open = pos;
        ElementPtr group = getArgument(ctx);
        if (error) return;
        group = atomOfEmptyGroup(group, text, open, pos);
        if (group) {
          group->type = element::kAtomOrdinary;
          addElement(group);
        }
        break;
      }
      case L'}': {
        const bool outer = groupDepth == 0;
        --groupDepth;
        ++pos;
        if (outer) fail("Extra '}' without a matching '{'");
        return;
      }
      case L'~':
        addElement(mathMode ? std::make_shared<element::SpaceElement>(int8_t{0}) : textBlank());
        ++pos;
        break;
      default: {
        ElementPtr e = convertCharacter(ctx, c, false);
        if (error) return;
        if (!e) {
          // A character no font draws (a lone "@" in math, say) ends the parse;
          // name it rather than fail without a word.
          fail("Unknown character : '" + wideToUtf8(std::wstring(1, c)) + "'");
          return;
        }
        addElement(e);
        ++pos;
        break;
      }
    }
  }
}

std::shared_ptr<element::Element> TeXParser::processEscape(const ParseContext& ctx) {
  if (error) return nullptr;
  commandStart = pos;
  // A view: most commands are found in the table and need no copy of their name.
  const std::wstring_view word = readCommandNameView();
  if (error) return nullptr;
  if (word.empty()) return std::make_shared<element::EmptyElement>();
  if (!mathMode && isValidCharacterInCommand(word.front())) {
    // Blanks after a command word end the word; text keeps no space for them.
    skipWhitespace();
    if (error) return nullptr;
    if (word == L"dots" || word == L"ldots" || word == L"textellipsis") return textEllipsis(ctx);
  }
  if (ctx.commands) {
    const std::wstring starred = takeStarredMacro(ctx, word);
    if (!starred.empty()) {
      if (auto info = ctx.commands->find(starred))
        return processCommand(ctx, starred, info);
    }
    if (auto info = ctx.commands->find(word)) return processCommand(ctx, word, info);
  }
  const std::wstring name(word);
  bool err = false;
  std::string msg;
  const auto context = mathMode && isDotsCommand(name) ? dotsContext(ctx) : DotsContext::kOther;
  static const std::wstring cdots = L"cdots";
  const std::wstring& dots = name == L"dots" && context == DotsContext::kOperator ? cdots : name;
  auto predefined = parsePredefinedFormula(ctx, dots, err, msg);
  if (!err && predefined && context == DotsContext::kClosing) {
    // amsmath puts a thin space after dots that close a list or a formula.
    auto row = std::make_shared<element::RowElement>(predefined->root);
    row->add(std::make_shared<element::SpaceElement>(int8_t{1}));
    return row;
  }
  if (!err && predefined) return predefined->root;
  if (!ctx.symbols) return nullptr;
  return ctx.symbols->find(wideToUtf8(name));
}

// Dots in text are three full stops of the text face (a stop typed in text
// is the face's), each followed by its interword stretch, as LaTeX's
// \textellipsis sets them.
std::shared_ptr<element::Element> TeXParser::textEllipsis(const ParseContext& ctx) {
  auto row = std::make_shared<element::RowElement>();
  for (int i = 0; i < 3; ++i) {
    auto stop = convertCharacter(ctx, L'.', true);
    if (error || !stop) return nullptr;
    row->add(stop);
    row->add(std::make_shared<element::InterwordStretchElement>());
  }
  return row;
}

bool TeXParser::endsSentence(int32_t at) const {
  if (at < 1 || at > len) return false;
  const wchar_t mark = text[static_cast<size_t>(at) - 1];
  if (mark != L'.' && mark != L'?' && mark != L'!' && mark != L':') return false;
  return at < 2 || !std::iswupper(static_cast<wint_t>(text[static_cast<size_t>(at) - 2]));
}

bool TeXParser::namesAnAccent(const std::wstring& name) {
  static const std::wstring kAccents[] = {L"hat",   L"widehat", L"tilde", L"widetilde", L"acute", L"grave",
                                          L"ddot",  L"cyrddot", L"mathring", L"bar",   L"breve", L"check",
                                          L"vec",   L"dot",     L"^",     L"'",         L"\"",    L"`",
                                          L"=",     L".",       L"~",     L"u",         L"v",     L"H",
                                          L"r",     L"U",       L"t"};
  return std::find(std::begin(kAccents), std::end(kAccents), name) != std::end(kAccents);
}

std::wstring TeXParser::nextCommandName() const {
  int32_t at = pos;
  while (at < len && std::iswspace(static_cast<wint_t>(text[static_cast<size_t>(at)]))) ++at;
  if (at + 1 >= len || text[static_cast<size_t>(at)] != L'\\') return {};
  int32_t end = ++at;
  while (end < len && isValidCharacterInCommand(text[static_cast<size_t>(end)])) ++end;
  if (end == at) ++end;
  return text.substr(static_cast<size_t>(at), static_cast<size_t>(end - at));
}

bool TeXParser::isDotsCommand(const std::wstring& name) {
  return name == L"dots" || name == L"cdots" || name == L"dotsc" || name == L"dotsb" || name == L"dotsm" ||
         name == L"dotso";
}

// What follows a dots command: a binary operator or relation (\dots becomes
// \cdots), a closing delimiter or the end of a cell, a row or the formula,
// or anything else.
TeXParser::DotsContext TeXParser::dotsContext(const ParseContext& ctx) const {
  int32_t at = pos;
  while (at < len && std::iswspace(static_cast<wint_t>(text[static_cast<size_t>(at)]))) ++at;
  if (at >= len) return DotsContext::kClosing;
  const wchar_t c = text[static_cast<size_t>(at)];
  if (c == L')' || c == L']' || c == L'&') return DotsContext::kClosing;
  if (std::wcschr(L"+-*=<>", c)) return DotsContext::kOperator;
  if (c != L'\\') return DotsContext::kOther;
  int32_t end = at + 1;
  while (end < len && std::iswalpha(static_cast<wint_t>(text[static_cast<size_t>(end)]))) ++end;
  const std::wstring command = text.substr(static_cast<size_t>(at) + 1, static_cast<size_t>(end - at - 1));
  if (command.empty()) {
    const wchar_t next = at + 1 < len ? text[static_cast<size_t>(at) + 1] : L'\0';
    return next == L'}' || next == L'\\' ? DotsContext::kClosing : DotsContext::kOther;
  }
  if (command == L"right" || command == L"end" || command == L"cr") return DotsContext::kClosing;
  if (!ctx.symbols) return DotsContext::kOther;
  const auto symbol = ctx.symbols->find(wideToUtf8(command));
  if (symbol && (symbol->type == element::kAtomBinary || symbol->type == element::kAtomRelation))
    return DotsContext::kOperator;
  return DotsContext::kOther;
}

std::shared_ptr<element::Element> TeXParser::processCommand(const ParseContext& ctx, std::wstring_view name,
                                                            const std::shared_ptr<macro::MacroInfo>& info) {
  if (error) return nullptr;
  if (!info || info->optionalPosition < 0 || info->optionalPosition > 2 || info->argumentCount < 0) {
    error = true;
    return nullptr;
  }
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos > len) {
    error = true;
    return nullptr;
  }
  std::vector<std::wstring> args;
  // An accent given as its command (\accent\hat x) is that one command, as
  // TeX reads an argument; other material keeps the usual reading.
  const bool accentFirst =
      (name == L"accent" || name == L"accentset" || name == L"grkaccent") && namesAnAccent(nextCommandName());
  getOptsArgs(ctx, info->argumentCount, info->optionalPosition, args, accentFirst);
  if (error) return nullptr;
  args.resize(static_cast<size_t>(info->argumentCount) + 12);
  args[0].assign(name);

  bool err = false;
  std::string msg;
  if (ctx.macros && ctx.macros->isMacro(name)) {
    if (!countExpansion(name)) return nullptr;
    info->invoke(ctx, *this, args, err, msg);
    if (err) {
      fail(msg);
      return nullptr;
    }
    if (commandStart < 0 || commandStart >= pos || pos > static_cast<int32_t>(text.size())) {
      error = true;
      return nullptr;
    }
    if (!replaceText(commandStart, pos, args.back())) return nullptr;
    pos = commandStart;
    insertion = true;
    return nullptr;
  }
  auto result = info->invoke(ctx, *this, args, err, msg);
  if (err) {
    // A handler with nothing to say keeps what a reader it used reported.
    fail(std::move(msg));
    return nullptr;
  }
  return result;
}

std::shared_ptr<element::Element> TeXParser::getScripts(const ParseContext& ctx, wchar_t scriptChar) {
  if (error) return nullptr;
  if (len > static_cast<int32_t>(text.size()) || pos < 0 || pos > len - 1 || !formula) {
    error = true;
    return nullptr;
  }
  ++pos;
  const int32_t firstStart = pos;
  ElementPtr first = getArgument(ctx);
  if (!error) first = atomOfEmptyGroup(first, text, firstStart, pos);
  if (error) return nullptr;
  ElementPtr second;
  // "x^a _b" pairs the scripts like "x^a_b": blanks mean nothing in math.
  if (mathMode) skipWhitespace();
  const wchar_t next = pos < len ? text[pos] : 0;
  const wchar_t other = scriptChar == L'^' ? L'_' : L'^';
  if (next == other) {
    ++pos;
    const int32_t secondStart = pos;
    second = getArgument(ctx);
    if (error) return nullptr;
    second = atomOfEmptyGroup(second, text, secondStart, pos);
  }
  ElementPtr sup = scriptChar == L'^' ? first : second;
  ElementPtr sub = scriptChar == L'^' ? second : first;

  if (!formula->root)
    return makeScripts(nullptr, sub, sup);
  ElementPtr base = getLastElement();
  if (error) return nullptr;
  if (!base) {
    error = true;
    return nullptr;
  }
  if (appendCumulative(*base, sub, sup))
    return base;
  // Each further script wraps the scripted element again; layout, conversion
  // and release all recurse through such a chain.
  const int chain = 1 + scriptLevels(base.get(), kMaxNesting);
  longestScriptChain = std::max(longestScriptChain, chain);
  if (chain > 1 && activeParses + heightBelow + chain > kMaxNesting) {
    addElement(base);
    fail("The formula is nested too deeply");
    return nullptr;
  }
  // A brace takes the script on its side before it counts as an operator.
  const int side = overUnderSide(*base);
  if (side == 0 && base->rightAtomType() == element::kAtomLargeOperator) {
    return std::make_shared<element::BigOperatorElement>(base, sub, sup);
  }
  if (side == 1 && sup) {
    setDelimiterScript(*base, sup);
    return makeScripts(base, sub, nullptr);
  }
  if (side == 2 && sub) {
    setDelimiterScript(*base, sub);
    return makeScripts(base, nullptr, sup);
  }
  return makeScripts(base, sub, sup);
}
