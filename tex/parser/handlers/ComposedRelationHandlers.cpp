// Relation symbols (and one binary one) that the fonts lack, composed of
// table symbols: the colon family (\colonequals, \approxcolon, ...), \ratio,
// \doteq, \dotminus, \smallfrowneq, \questeq, \cong and \geoprop. Each
// composition is wrapped so that it spaces like one atom.

#include <utility>

#include "tex/core/units/Units.h"
#include "tex/element/CharElements.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/TransformElements.h"
#include "tex/element/UnderOverElements.h"
#include "tex/element/VRowElement.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"
#include "tex/parser/data/ColonRelationsData.h"

namespace {

using handlers::ElementPtr;
using handlers::explicitSpace;
using handlers::requireSymbol;
using handlers::typedAtom;
using Args = std::vector<std::wstring>;

constexpr int8_t kEm = tex::kUnitEm;
constexpr int8_t kMu = tex::kUnitMu;

ElementPtr relation(ElementPtr e) { return typedAtom(element::kAtomRelation, std::move(e)); }

// `overName` set over `baseName` at `gap` mu; the small flag sets the over
// part in the reduced size.
ElementPtr stackSymbols(const ParseContext& ctx, const char* baseName, const char* overName, float gap, bool small,
                        bool& error, std::string& message) {
  auto base = requireSymbol(ctx, baseName, error, message);
  if (!base) return nullptr;
  auto over = requireSymbol(ctx, overName, error, message);
  if (!over) return nullptr;
  return std::make_shared<element::UnderOverElement>(base, over, kMu, gap, small, true);
}

// The colon of this family: two dots stacked, centred like the relations it joins.
ElementPtr colonStack(const ParseContext& ctx, bool& error, std::string& message) {
  return stackSymbols(ctx, "normaldot", "normaldot", 5.2f, false, error, message);
}

ElementPtr colonRelation(const ParseContext& ctx, const parser_data::ColonRelation& r, bool& error,
                         std::string& message) {
  auto row = element::RowElement::create();
  if (r.symbolFirst) {
    auto symbol = requireSymbol(ctx, r.symbol, error, message);
    if (!symbol) return nullptr;
    row->add(symbol);
    row->add(explicitSpace(-0.095f, 0.0f, kEm));
  }
  auto colon = colonStack(ctx, error, message);
  if (!colon) return nullptr;
  for (int i = 0; i < r.colons; ++i) row->add(colon);
  if (!r.symbolFirst && r.symbol) {
    row->add(explicitSpace(-0.32f, 0.0f, kEm));
    auto symbol = requireSymbol(ctx, r.symbol, error, message);
    if (!symbol) return nullptr;
    row->add(symbol);
  }
  return relation(row);
}

template <size_t Index>
void colonRelationHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                          std::string& message) {
  result = colonRelation(ctx, parser_data::kColonRelations[Index], error, message);
}

template <size_t... I>
void registerColonRelations(HandlerRegistry& registry, std::index_sequence<I...>) {
  (registry.add(parser_data::kColonRelations[I].command, {0}, colonRelationHandler<I>), ...);
}

void ratioHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error, std::string& message) {
  auto colon = colonStack(ctx, error, message);
  if (colon) result = relation(colon);
}

void dotminusHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                     std::string& message) {
  auto stacked = stackSymbols(ctx, "minus_for_arrow", "normaldot", -3.3f, false, error, message);
  if (stacked) result = typedAtom(element::kAtomBinary, stacked);
}

void doteqHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error, std::string& message) {
  auto stacked = stackSymbols(ctx, "equals", "ldotp", 3.7f, false, error, message);
  if (stacked) result = relation(stacked);
}

void smallfrowneqHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                         std::string& message) {
  auto stacked = stackSymbols(ctx, "equals", "smallfrown", -2.0f, true, error, message);
  if (stacked) result = relation(stacked);
}

// The symbol that a typed character stands for in math.
std::shared_ptr<element::SymbolElement> mappedSymbol(const ParseContext& ctx, wchar_t c, bool& error,
                                                     std::string& message) {
  if (!ctx.mappings) {
    error = true;
    return nullptr;
  }
  const auto it = ctx.mappings->characterToSymbol.find(static_cast<int32_t>(c));
  if (it == ctx.mappings->characterToSymbol.end()) {
    error = true;
    message = std::string("No symbol for the character ") + static_cast<char>(c);
    return nullptr;
  }
  return requireSymbol(ctx, it->second, error, message);
}

void questeqHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                    std::string& message) {
  auto equals = mappedSymbol(ctx, L'=', error, message);
  if (!equals) return;
  auto question = mappedSymbol(ctx, L'?', error, message);
  if (!question) return;
  auto scaled = std::make_shared<element::ScaleElement>(question, 0.75f, 0.75f);
  result = relation(std::make_shared<element::UnderOverElement>(equals, scaled, kMu, 2.5f, true, true));
}

// As TeX stacks it: a tilde row over an equals row, each a box of its own,
// 0.5pt (0.05em) of line skip taken away between them, the pair lowered by as much.
void congHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error, std::string& message) {
  auto boxed = [](ElementPtr e) -> ElementPtr {
    return std::make_shared<element::RaiseElement>(std::move(e), 255, 0.0f, 255, 0.0f, 255, 0.0f);
  };
  auto equals = requireSymbol(ctx, "equals", error, message);
  if (!equals) return;
  auto sim = requireSymbol(ctx, "sim", error, message);
  if (!sim) return;
  auto column = std::make_shared<element::VRowElement>(boxed(equals));
  column->prepend(explicitSpace(0.0f, -0.05f, kEm));
  column->prepend(boxed(sim));
  column->setRaise(kEm, -0.05f);
  column->valign = 0;  // the equals row's baseline
  result = relation(column);
}

void geopropHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                    std::string& message) {
  auto dot = requireSymbol(ctx, "normaldot", error, message);
  if (!dot) return;
  auto dots = element::RowElement::create();
  dots->add(dot);
  dots->add(explicitSpace(4.0f, 0.0f, kMu));
  auto secondDot = requireSymbol(ctx, "normaldot", error, message);
  if (!secondDot) return;
  dots->add(secondDot);
  auto minus = requireSymbol(ctx, "minus_for_arrow", error, message);
  if (!minus) return;
  result = relation(
      std::make_shared<element::UnderOverElement>(minus, dots, kMu, -3.4f, false, dots, kMu, -3.4f, false));
}

// \relbar, the shaft that long arrows are joined from. It is the minus of the
// arrows' own font: the minus typed as "-" may be drawn from the text face,
// whose bar does not sit on the arrows' axis.
void relbarHandler(ElementPtr& result, const ParseContext& ctx, TeXParser&, Args&, bool& error,
                   std::string& message) {
  auto minus = requireSymbol(ctx, "minus_for_arrow", error, message);
  if (!minus) return;
  result = relation(std::make_shared<element::SmashedElement>(minus));
}

}  // namespace

void registerComposedRelationHandlers(HandlerRegistry& registry) {
  registerColonRelations(registry, std::make_index_sequence<std::size(parser_data::kColonRelations)>());
  registry.add(L"ratio", {0}, ratioHandler);
  registry.add(L"dotminus", {0}, dotminusHandler);
  registry.add(L"doteq", {0}, doteqHandler);
  registry.add(L"smallfrowneq", {0}, smallfrowneqHandler);
  registry.add(L"questeq", {0}, questeqHandler);
  registry.add(L"cong", {0}, congHandler);
  registry.add(L"geoprop", {0}, geopropHandler);
  registry.add(L"relbar", {0}, relbarHandler);
}
