// Roots, extensible arrows, and arrows, braces and rules over or under a formula.

#include <cstddef>
#include <iterator>
#include <utility>

#include "tex/element/ArrowElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RadicalElement.h"
#include "tex/element/SymbolTable.h"
#include "tex/element/UnderOverElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;

// The root of mandatory argument 1; false (error set) when it cannot be had.
bool firstArgument(const ParseContext& ctx, TeXParser& parser, const std::vector<std::wstring>& args, ElementPtr& root,
                   bool& error) {
  // The count 2 covers the command name in slot 0 as well as the argument, and the check runs
  // first so that args[1] exists before it is parsed.
  return handlers::hasArguments(args, 2, error) && handlers::parseRoot(ctx, parser, args[1], root, error);
}

// \sqrt[index]{radicand}; \sqrtsign reads no index, so its slot is always empty.
void rootHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string&) {
  // Slot 2 must be present even for \sqrtsign, because args[2] is read below without another size
  // check.
  if (!handlers::hasArguments(args, 3, error)) return;
  ElementPtr radicand;
  ElementPtr index;
  if (!handlers::parseRoot(ctx, parser, args[1], radicand, error)) return;
  // An empty index is skipped, not parsed, so \sqrt{2} hands NthRoot a null index while
  // \sqrt[3]{2} hands it the parsed 3.
  if (!args[2].empty() && !handlers::parseRoot(ctx, parser, args[2], index, error)) return;
  result = std::make_shared<element::NthRoot>(radicand, index);
}

void surdHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, std::vector<std::wstring>&, bool& error,
                 std::string&) {
  // A context without a symbol table and a table without the name both end as a parse error here,
  // unlike braceHandler, which goes on with a null symbol.
  auto sign = ctx.symbols ? ctx.symbols->find("surdsign") : nullptr;
  if (!sign) {
    error = true;
    return;
  }
  result = std::make_shared<element::VCenteredElement>(sign);
}

// \xleftarrow[under]{over}, \xrightarrow: the text under the arrow may use
// user commands, so it is read with the first pass on. The arrow is a
// relation, spaced like \rightarrow.
template <bool Left>
void xArrowHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                   bool& error, std::string&) {
  if (!handlers::hasArguments(args, 3, error)) return;
  ElementPtr over;
  ElementPtr under;
  if (!handlers::parseRoot(ctx, parser, args[1], over, error)) return;
  // The optional argument comes after the mandatory one in the vector although it is written
  // first: \xleftarrow[a]{b} has b in slot 1 and a in slot 2.
  if (!handlers::parseExpandedRoot(ctx, parser, args[2], under, error)) return;
  auto arrow = std::make_shared<element::XArrowElement>(over, under, Left);
  arrow->type = element::kAtomRelation;
  result = arrow;
}

// One row per command; left has no effect when doubleHeaded is set.
struct ArrowKind {
  const wchar_t* name;
  bool left;
  bool over;
  bool doubleHeaded;
};

// The row's position is the template index that ties a name to its handler, so a new row registers
// its command without any other change.
constexpr ArrowKind kArrows[] = {
    {L"overleftarrow", true, true, false},   {L"overrightarrow", false, true, false},
    {L"underleftarrow", true, false, false}, {L"underrightarrow", false, false, false},
    {L"overleftrightarrow", false, true, true}, {L"underleftrightarrow", false, false, true},
};

// The row is fixed at compile time by I, so the handler never has to look up the command name in
// args[0].
template <std::size_t I>
void arrowHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  ElementPtr base;
  if (!firstArgument(ctx, parser, args, base, error)) return;
  constexpr ArrowKind kind = kArrows[I];
  if (kind.doubleHeaded) {
    result = std::make_shared<element::UnderOverArrowElement>(base, kind.over);
  } else {
    result = std::make_shared<element::UnderOverArrowElement>(base, kind.left, kind.over);
  }
}

// A horizontal delimiter drawn with a vertical one turned on its side; a
// script written after the command is put beyond it by the parser.
struct BraceKind {
  const wchar_t* name;
  // Key looked up in the symbol table, not a command name.
  const char* symbol;
  bool over;
};

// Rows drawn over the base name the opening delimiter and rows under it the closing one. The paren
// rows use lbrack and rbrack, whereas the bracket rows use lsqbrack and rsqbrack.
constexpr BraceKind kBraces[] = {
    {L"overbrace", "lbrace", true},    {L"underbrace", "rbrace", false}, {L"overbrack", "lsqbrack", true},
    {L"underbrack", "rsqbrack", false}, {L"overparen", "lbrack", true},   {L"underparen", "rbrack", false},
};

constexpr int8_t kUnitEx = 1;

template <std::size_t I>
void braceHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  ElementPtr base;
  if (!firstArgument(ctx, parser, args, base, error)) return;
  constexpr BraceKind kind = kBraces[I];
  // An unknown symbol is no parse error; the layout reports it.
  auto symbol = ctx.symbols ? ctx.symbols->find(kind.symbol) : nullptr;
  result = std::make_shared<element::OverUnderDelimiterElement>(base, nullptr, symbol, kUnitEx, 0.0f, kind.over);
}

// Lined can be any element type that is built from the base alone.
template <class Lined>
void lineHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                 bool& error, std::string&) {
  ElementPtr base;
  if (!firstArgument(ctx, parser, args, base, error)) return;
  result = std::make_shared<Lined>(base);
}

// The fold over the comma operator makes one add call per index, left to right, pairing kArrows[0]
// with arrowHandler<0> and so on.
template <std::size_t... I>
void registerArrows(HandlerRegistry& registry, std::index_sequence<I...>) {
  (registry.add(kArrows[I].name, {1}, arrowHandler<I>), ...);
}

template <std::size_t... I>
void registerBraces(HandlerRegistry& registry, std::index_sequence<I...>) {
  (registry.add(kBraces[I].name, {1}, braceHandler<I>), ...);
}

}  // namespace

// In the brace lists the first number counts mandatory arguments and the second optional ones.
// They have to match the slots a handler reads: {1, 1} for \sqrt goes with the radicand in args[1]
// and the index in args[2].
void registerRootArrowHandlers(HandlerRegistry& registry) {
  registry.add(L"sqrt", {1, 1}, rootHandler);
  registry.add(L"sqrtsign", {1}, rootHandler);
  registry.add(L"surd", {0}, surdHandler);
  registry.add(L"xleftarrow", {1, 1}, xArrowHandler<true>);
  registry.add(L"xrightarrow", {1, 1}, xArrowHandler<false>);
  // The sequence length is taken from the table itself, so the registered commands and the rows
  // cannot drift apart.
  registerArrows(registry, std::make_index_sequence<std::size(kArrows)>());
  registerBraces(registry, std::make_index_sequence<std::size(kBraces)>());
  registry.add(L"overline", {1}, lineHandler<element::OverlinedElement>);
  registry.add(L"underline", {1}, lineHandler<element::UnderlinedElement>);
}
