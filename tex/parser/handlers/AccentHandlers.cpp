// Accents: the one-character text accents (\^ \' \" ...), the math accents
// named after their symbol (\hat, \widehat ...), accents given as a formula
// (\accent, \accentset, \grkaccent), the turned letter \T, the cedilla \c and
// the ogonek \k.

#include "tex/core/fontManager/UnicodeBlock.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/AccentedElement.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/SymbolTable.h"
#include "tex/element/TransformElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;

// The accent symbol a text accent command stands for, by its one character.
const char* textAccentSymbol(wchar_t c) {
  switch (c) {
    case L'"': return "ddot";
    case L'\'': return "acute";
    case L'.': return "dot";
    case L'=': return "bar";
    case L'H': return "doubleacute";
    case L'U': return "cyrbreve";
    case L'^': return "hat";
    case L'`': return "grave";
    case L'r': return "mathring";
    case L't': return "tie";
    case L'u': return "breve";
    case L'v': return "check";
    case L'~': return "tilde";
    default: return "";
  }
}

// The math accents, each named after its accent symbol.
constexpr const wchar_t* kMathAccents[] = {L"hat",      L"widehat", L"tilde", L"acute", L"grave",
                                           L"ddot",     L"cyrddot", L"mathring", L"bar", L"breve",
                                           L"check",    L"vec",     L"dot",   L"widetilde"};

// The accent symbol a bare accent command stands for (`\hat`, `\'`), or "".
std::string accentSymbolOfCommand(const std::wstring& text) {
  std::size_t first = text.find_first_not_of(L" \t\r\n");
  std::size_t last = text.find_last_not_of(L" \t\r\n");
  if (first == std::wstring::npos || text[first] != L'\\') return "";
  const std::wstring name = text.substr(first + 1, last - first);
  if (name.size() == 1) return textAccentSymbol(name[0]);
  for (const wchar_t* accent : kMathAccents) {
    if (name == accent) return wideToUtf8(name);
  }
  return "";
}

// The Cyrillic accents come with the Cyrillic alphabet, which is otherwise
// loaded only by a Cyrillic character; an accent over a Latin letter loads it.
void loadAlphabetOfAccent(const ParseContext& ctx, const std::string& accentName, bool& error, std::string& message) {
  if (!ctx.loadAlphabet || accentName.rfind("cyr", 0) != 0) return;
  ctx.loadAlphabet(fontManager::unicodeBlockOf(0x0400), error, message);
}

// True when the table knows the accent, after loading its alphabet if need be;
// otherwise false with the error set.
bool knowAccent(const ParseContext& ctx, const std::string& accentName, bool& error, std::string& message) {
  if (!ctx.symbols) {
    error = true;
    message = "No symbol table for the accent " + accentName;
    return false;
  }
  if (!ctx.symbols->contains(accentName)) loadAlphabetOfAccent(ctx, accentName, error, message);
  if (error) return false;
  if (ctx.symbols->contains(accentName)) return true;
  error = true;
  message = accentName.empty() ? std::string("Unknown accent") : "Unknown accent: " + accentName;
  return false;
}

// The named accent over the base text.
void accentByName(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, const std::wstring& text,
                  const std::string& accentName, bool& error, std::string& message) {
  ElementPtr base;
  if (!handlers::parseRoot(ctx, parser, text, base, error)) return;
  if (!knowAccent(ctx, accentName, error, message)) return;
  auto accented = std::make_shared<element::AccentedElement>(*ctx.symbols, base, accentName, error, message);
  if (!error) result = accented;
}

void textAccentHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                       std::vector<std::wstring>& args, bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (args[0].empty()) {
    error = true;
    return;
  }
  accentByName(result, ctx, parser, args[1], textAccentSymbol(args[0][0]), error, message);
}

void mathAccentHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                       std::vector<std::wstring>& args, bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  accentByName(result, ctx, parser, args[1], wideToUtf8(args[0]), error, message);
}

// Argument 1 is the accent (any material), argument 2 the base; `baseFirst`
// says which one is parsed first, so which one's error is met first.
void accentFromArgument(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                        std::vector<std::wstring>& args, bool baseFirst, bool subStyle, bool& error,
                        std::string& message) {
  if (!handlers::hasArguments(args, 3, error)) return;
  // A bare accent command names its accent: \accent{\hat}{x} is \hat{x};
  // \grkaccent overlays that accent's glyph.
  const std::string named = accentSymbolOfCommand(args[1]);
  if (!named.empty() && subStyle) {
    accentByName(result, ctx, parser, args[2], named, error, message);
    return;
  }
  ElementPtr base, accent;
  if (!named.empty()) {
    if (!knowAccent(ctx, named, error, message)) return;
    accent = handlers::requireSymbol(ctx, named, error, message);
    if (!accent) return;
    if (!handlers::parseRoot(ctx, parser, args[2], base, error)) return;
  } else if (baseFirst) {
    if (!handlers::parseRoot(ctx, parser, args[2], base, error)) return;
    if (!handlers::parseRoot(ctx, parser, args[1], accent, error)) return;
  } else {
    if (!handlers::parseRoot(ctx, parser, args[1], accent, error)) return;
    if (!handlers::parseRoot(ctx, parser, args[2], base, error)) return;
  }
  auto accented = std::make_shared<element::AccentedElement>(base, accent, subStyle, error);
  if (!error) result = accented;
}

void accentHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                   bool& error, std::string& message) {
  accentFromArgument(result, ctx, parser, args, true, true, error, message);
}

void grkaccentHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                      std::vector<std::wstring>& args, bool& error, std::string& message) {
  accentFromArgument(result, ctx, parser, args, false, false, error, message);
}

// \T, \c, \k: argument 1 (user commands expanded) wrapped in one element.
template <class Wrap>
void wrapArgument(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, Wrap wrap) {
  if (!handlers::hasArguments(args, 2, error)) return;
  ElementPtr base;
  if (!handlers::parseExpandedRoot(ctx, parser, args[1], base, error)) return;
  result = wrap(base);
}

void turnedHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                   bool& error, std::string&) {
  wrapArgument(result, ctx, parser, args, error, [](ElementPtr base) -> ElementPtr {
    return std::make_shared<element::RotateElement>(base, 180.f, L"origin=cc");
  });
}

void cedillaHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                    bool& error, std::string&) {
  wrapArgument(result, ctx, parser, args, error,
               [](ElementPtr base) -> ElementPtr { return std::make_shared<element::CedillaElement>(base); });
}

void ogonekHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                   bool& error, std::string&) {
  wrapArgument(result, ctx, parser, args, error,
               [](ElementPtr base) -> ElementPtr { return std::make_shared<element::OgonekElement>(base); });
}

}  // namespace

void registerAccentHandlers(HandlerRegistry& registry) {
  for (const wchar_t* name : {L"^", L"'", L"\"", L"`", L"=", L".", L"~", L"u", L"v", L"H", L"r", L"U", L"t"}) {
    registry.add(name, {1}, textAccentHandler);
  }
  for (const wchar_t* name : kMathAccents)
    registry.add(name, {1}, mathAccentHandler);
  registry.add(L"accent", {2}, accentHandler);
  registry.add(L"accentset", {2}, accentHandler);
  registry.add(L"grkaccent", {2}, grkaccentHandler);
  registry.add(L"T", {1}, turnedHandler);
  registry.add(L"c", {1}, cedillaHandler);
  registry.add(L"k", {1}, ogonekHandler);
}
