// How an element takes part in the spacing and script placement of its row:
// the atom-type wrappers \mathord ... \mathinner, the limits switches that act
// on the element before them, and the explicit and named spaces.

#include <cwctype>

#include "tex/core/units/Units.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/Dimension.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;
using handlers::explicitSpace;
using Args = std::vector<std::wstring>;

constexpr int8_t kEm = tex::kUnitEm;
constexpr int8_t kMu = tex::kUnitMu;

template <uint8_t Type>
void typedAtomHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args& args, bool& error,
                      std::string&) {
  ElementPtr root;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseRoot(ctx, parser, args[1], root, error)) return;
  auto typed = std::make_shared<element::TypedElement>(Type, Type, root);
  // An operator made this way places its scripts as \sum does: under and over
  // in display style, beside otherwise. Forcing them beside would leave \lim,
  // \max, \sup … (operator names that allow limits) with no limits at all.
  if (Type == element::kAtomLargeOperator) typed->limits = element::kLimitsNormal;
  result = typed;
}

// \limits, \nolimits, \normal: the previous element is replaced by a copy
// with the new limits mode.
template <uint8_t Mode>
void limitsHandler(ElementPtr& result, const ParseContext&, TeXParser& parser, Args& args, bool& error,
                   std::string& message) {
  if (parser.hasError()) {
    error = true;
    return;
  }
  ElementPtr last = parser.getLastElement();
  if (parser.hasError()) {
    error = true;
    return;
  }
  if (!last) {
    error = true;
    // Built in a string of its own: GCC 12 at -O3 warns falsely (-Wrestrict)
    // on "\\" + std::string and on assigning the literal to `message`.
    std::string text(1, '\\');
    text += args.empty() ? "limits" : wideToUtf8(args[0]);
    text += " must follow an element";
    message = std::move(text);
    return;
  }
  ElementPtr copy = last->clone();
  if (!copy) {
    error = true;
    return;
  }
  copy->limits = Mode;
  result = copy;
}

// \hspace{2.5em} and \vspace{1cm}. A dimension that does not read falls back
// to pixels (and 0 when empty); one too large to draw is an error.
template <bool Horizontal>
void spaceHandler(ElementPtr& result, const ParseContext&, TeXParser&, Args& args, bool& error,
                  std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  tex::Dimension d;
  if (!handlers::readDimension(args[1], d, error, message)) return;
  const auto unit = static_cast<int8_t>(d.unit);
  result = Horizontal ? explicitSpace(d.value, 0.0f, unit) : explicitSpace(0.0f, d.value, unit);
}

void kernHandler(ElementPtr& result, const ParseContext&, TeXParser& parser, Args&, bool& error,
                 std::string& message) {
  if (parser.hasError()) {
    error = true;
    return;
  }
  const int32_t start = parser.pos;
  const LengthResult length = parser.getLength();
  if (parser.hasError()) {
    error = true;
    return;
  }
  // Nothing left to read (a \kern still being typed): no space at all
  // rather than a length in no unit.
  if (length.unit == 255) return;
  std::wstring written = parser.text.substr(static_cast<size_t>(start), static_cast<size_t>(parser.pos - start));
  written.erase(0, written.find_first_not_of(L" \t\r\n"));
  written.erase(written.find_last_not_of(L" \t\r\n") + 1);
  if (!handlers::lengthWithinBounds(length.unit, length.amount, written, error, message)) return;
  result = explicitSpace(length.amount, 0.0f, static_cast<int8_t>(length.unit));
}

// \hskip and \mskip: glue of which only the natural width counts in a
// formula; a "plus …" and "minus …" after it are read and dropped.
void skipHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, Args& args, bool& error,
                 std::string& message) {
  kernHandler(result, ctx, parser, args, error, message);
  if (error || !result) return;
  for (const std::wstring keyword : {L"plus", L"minus"}) {
    const auto at = static_cast<size_t>(parser.pos);
    const size_t end = at + keyword.size();
    if (parser.text.compare(at, keyword.size(), keyword) != 0) continue;
    if (end < parser.text.size() && iswalpha(parser.text[end])) continue;
    parser.pos = static_cast<int32_t>(end);
    parser.getLength();
    if (parser.hasError()) {
      error = true;
      return;
    }
  }
}

// \, \: \; \! and their spelled-out names: the math glue of `Kind`; kind 0 is
// the interword space of \nbsp.
template <int8_t Kind>
void namedSpaceHandler(ElementPtr& result, const ParseContext&, TeXParser&, Args&, bool&, std::string&) {
  result = std::make_shared<element::SpaceElement>(Kind);
}

// amsmath's kern before \pod's parenthesis and \mod's word: `Display` mu in
// a display, in any style, and `Inline` mu in inline math.
template <int Inline, int Display>
void displayKernHandler(ElementPtr& result, const ParseContext&, TeXParser&, Args&, bool&, std::string&) {
  result = std::make_shared<element::DisplayWiderSpaceElement>(float{Inline}, float{Display - Inline}, kMu, true);
}

void quadHandler(ElementPtr& result, const ParseContext&, TeXParser&, Args&, bool&, std::string&) {
  result = explicitSpace(1.0f, 0.0f, kEm);
}

// Pulls two relations together; a relation on both sides itself, so that no
// relation spacing appears between them.
void joinrelHandler(ElementPtr& result, const ParseContext&, TeXParser&, Args&, bool&, std::string&) {
  result = std::make_shared<element::TypedElement>(element::kAtomRelation, element::kAtomRelation,
                                                   explicitSpace(-3.0f, 0.0f, kMu));  // TeX: \mathrel{\mkern-3mu}
}

}  // namespace

void registerAtomSpacingHandlers(HandlerRegistry& registry) {
  registry.add(L"mathord", {1}, typedAtomHandler<element::kAtomOrdinary>);
  registry.add(L"mathop", {1}, typedAtomHandler<element::kAtomLargeOperator>);
  registry.add(L"mathbin", {1}, typedAtomHandler<element::kAtomBinary>);
  registry.add(L"mathrel", {1}, typedAtomHandler<element::kAtomRelation>);
  registry.add(L"mathopen", {1}, typedAtomHandler<element::kAtomOpening>);
  registry.add(L"mathclose", {1}, typedAtomHandler<element::kAtomClosing>);
  registry.add(L"mathpunct", {1}, typedAtomHandler<element::kAtomPunctuation>);
  registry.add(L"mathinner", {1}, typedAtomHandler<element::kAtomInner>);
  registry.add(L"limits", {0}, limitsHandler<element::kLimits>);
  registry.add(L"nolimits", {0}, limitsHandler<element::kNoLimits>);
  registry.add(L"normal", {0}, limitsHandler<element::kLimitsNormal>);
  registry.add(L"hspace", {1}, spaceHandler<true>);
  registry.add(L"vspace", {1}, spaceHandler<false>);
  registry.add(L"kern", {0}, kernHandler);
  registry.add(L"mkern", {0}, kernHandler);
  registry.add(L"hskip", {0}, skipHandler);
  registry.add(L"mskip", {0}, skipHandler);
  registry.add(L"mspace", {1}, spaceHandler<true>);
  registry.add(L"pod@@kern", {0}, displayKernHandler<8, 18>);
  registry.add(L"mod@@kern", {0}, displayKernHandler<12, 18>);
  registry.add(L"quad", {0}, quadHandler);
  registry.add(L"nbsp", {0}, namedSpaceHandler<0>);
  registry.add(L"joinrel", {0}, joinrelHandler);
  registry.add(L",", {0}, namedSpaceHandler<1>);
  registry.add(L"thinspace", {0}, namedSpaceHandler<1>);
  registry.add(L":", {0}, namedSpaceHandler<2>);
  registry.add(L"medspace", {0}, namedSpaceHandler<2>);
  registry.add(L";", {0}, namedSpaceHandler<3>);
  registry.add(L"thickspace", {0}, namedSpaceHandler<3>);
  registry.add(L"!", {0}, namedSpaceHandler<-1>);
  registry.add(L"negthinspace", {0}, namedSpaceHandler<-1>);
  registry.add(L"negmedspace", {0}, namedSpaceHandler<-2>);
  registry.add(L"negthickspace", {0}, namedSpaceHandler<-3>);
}
