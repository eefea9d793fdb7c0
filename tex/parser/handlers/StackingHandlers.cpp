// Stacking and side scripts: \stackrel, \stackbin, \overset, \underset,
// \underaccent, \undertilde, \sideset, \prescript and the cumulative scripts
// that Unicode super- and subscript characters become.

#include "tex/element/AccentedElement.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/UnderOverElements.h"
#include "tex/parser/CommandTable.h"
#include "tex/parser/TeXParser.h"
#include "tex/parser/handlers/HandlerFamilies.h"
#include "tex/parser/handlers/HandlerSupport.h"

namespace {

using handlers::ElementPtr;
using handlers::typedAtom;
using element::UnderOverElement;

constexpr int8_t kMu = 5;
// The gap between a base and an accent stacked under it, in mu.
constexpr float kAccentGap = 0.3f;

// As LaTeX stacks: the base as an operator with \limits, so the limits sit
// at TeX's big-operator spacings in every style. A row of its own carries the
// limits mode, leaving the parsed base untouched. \stackrel's base is the
// operator's nucleus (one character of it is centred on the axis); amsmath
// boxes \overset's and \underset's with a kern, which leaves it in place.
ElementPtr limitsStack(const ElementPtr& base, const ElementPtr& under, const ElementPtr& over, bool nucleus) {
  auto op = std::make_shared<element::RowElement>(base);
  op->limits = element::kLimits;
  auto stack = std::make_shared<element::BigOperatorElement>(op, under, over);
  stack->operatorNucleus = nucleus;
  return stack;
}

// \stackrel[under]{over}{base} and \stackbin: vector 1 over, 2 base, 3 under.
template <uint8_t atomType>
void stackHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                  bool& error, std::string&) {
  ElementPtr base, under, over;
  if (!handlers::hasArguments(args, 4, error) || !handlers::parseRoot(ctx, parser, args[2], base, error) ||
      !handlers::parseRoot(ctx, parser, args[3], under, error) ||
      !handlers::parseRoot(ctx, parser, args[1], over, error)) {
    return;
  }
  result = typedAtom(atomType, limitsStack(base, under, over, true));
}

// One script over or under argument 2; vector 1 is the script.
struct OneSidedStack {
  bool over;
  float gap;  // in mu, for a stack that is not an operator's limits
  bool relation;  // spaced as a relation whatever the base
  bool limits;    // set as an operator's limits (LaTeX's \overset, \underset)
};

template <const OneSidedStack& form>
void oneSidedHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                     bool& error, std::string&) {
  ElementPtr base, script;
  if (!handlers::hasArguments(args, 3, error) || !handlers::parseRoot(ctx, parser, args[2], base, error) ||
      !handlers::parseRoot(ctx, parser, args[1], script, error)) {
    return;
  }
  ElementPtr stack = form.limits ? limitsStack(base, form.over ? nullptr : script, form.over ? script : nullptr, false)
                                 : std::make_shared<UnderOverElement>(base, script, kMu, form.gap, true, form.over);
  result = form.relation ? typedAtom(element::kAtomRelation, stack) : stack;
}

constexpr OneSidedStack kOverset{true, 0, true, true};
constexpr OneSidedStack kUnderset{false, 0, true, true};
constexpr OneSidedStack kUnderaccent{false, kAccentGap, false, false};

// \undertilde{base}: a tilde as wide as the base, under it.
void undertildeHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                       std::vector<std::wstring>& args, bool& error, std::string& message) {
  ElementPtr base;
  if (!handlers::hasArguments(args, 2, error) || !handlers::parseRoot(ctx, parser, args[1], base, error)) return;
  if (!ctx.symbols) {
    error = true;
    return;
  }
  auto width = std::make_shared<element::PhantomElement>(base, true, false, false);
  auto tilde = std::make_shared<element::AccentedElement>(*ctx.symbols, width, "widetilde", error, message);
  if (error) return;
  result = std::make_shared<UnderOverElement>(base, tilde, kMu, kAccentGap, true, false);
}

// Scripts that arrived one at a time become plain scripts beside a base.
ElementPtr settled(ElementPtr scripts) {
  if (auto* cumulative = dynamic_cast<element::CumulativeScriptsElement*>(scripts.get())) {
    return cumulative->toScriptsElement();
  }
  return scripts;
}

bool emptyPart(const ElementPtr& e) { return !e || dynamic_cast<const element::EmptyElement*>(e.get()); }

// \sideset{left}{right}{base}.
void sidesetHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                    bool& error, std::string&) {
  ElementPtr left, right, base;
  if (!handlers::hasArguments(args, 4, error) || !handlers::parseExpandedRoot(ctx, parser, args[1], left, error) ||
      !handlers::parseExpandedRoot(ctx, parser, args[2], right, error) ||
      !handlers::parseExpandedRoot(ctx, parser, args[3], base, error)) {
    return;
  }
  // With no base the scripts stand beside something of a letter's height.
  if (emptyPart(base)) base = element::phantomM();
  result = std::make_shared<element::SideSetsElement>(base, settled(left), settled(right));
}

// \prescript{sup}{sub}{base}: the scripts on an invisible copy of the base,
// pulled towards the base by a small kern.
void prescriptHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser, std::vector<std::wstring>& args,
                      bool& error, std::string& message) {
  ElementPtr base, sub, sup;
  if (!handlers::hasArguments(args, 4, error) || !handlers::parseExpandedRoot(ctx, parser, args[3], base, error)) {
    return;
  }
  auto phantom = std::make_shared<element::PhantomElement>(base, false, true, true);
  if (!handlers::parseExpandedRoot(ctx, parser, args[2], sub, error) ||
      !handlers::parseExpandedRoot(ctx, parser, args[1], sup, error)) {
    return;
  }
  // Scripts before a base end flush against it.
  parser.addElement(std::make_shared<element::ScriptsElement>(phantom, sub, sup, false));
  parser.addElement(std::make_shared<element::SpaceElement>(-0.3f, kMu, 0.f, kMu, 0.f, kMu));
  if (parser.hasError()) {
    handlers::failWithParser(parser, error, message);
    return;
  }
  result = typedAtom(element::kAtomOrdinary, base);
}

// \mathcumsup{c}, \mathcumsub{c}: one more script on the element before.
template <bool superscript>
void cumulativeHandler(ElementPtr& result, const ParseContext& ctx, TeXParser& parser,
                       std::vector<std::wstring>& args, bool& error, std::string& message) {
  if (!handlers::hasArguments(args, 2, error)) return;
  if (parser.hasError()) {
    error = true;
    return;
  }
  ElementPtr base = parser.getLastElement();
  if (parser.hasError()) {
    handlers::failWithParser(parser, error, message);
    return;
  }
  // Nothing before: the script sits on a thin space.
  if (!base) base = std::make_shared<element::SpaceElement>(int8_t{1});
  ElementPtr script;
  if (!handlers::parseExpandedRoot(ctx, parser, args[1], script, error)) return;
  result = superscript ? std::make_shared<element::CumulativeScriptsElement>(base, nullptr, script)
                       : std::make_shared<element::CumulativeScriptsElement>(base, script, nullptr);
}

}  // namespace

void registerStackingHandlers(HandlerRegistry& registry) {
  registry.add(L"stackrel", {2, 1}, stackHandler<element::kAtomRelation>);
  registry.add(L"stackbin", {2, 1}, stackHandler<element::kAtomBinary>);
  registry.add(L"overset", {2}, oneSidedHandler<kOverset>);
  registry.add(L"underset", {2}, oneSidedHandler<kUnderset>);
  registry.add(L"underaccent", {2}, oneSidedHandler<kUnderaccent>);
  registry.add(L"undertilde", {1}, undertildeHandler);
  registry.add(L"sideset", {3}, sidesetHandler);
  registry.add(L"prescript", {3}, prescriptHandler);
  registry.add(L"mathcumsup", {1}, cumulativeHandler<true>);
  registry.add(L"mathcumsub", {1}, cumulativeHandler<false>);
}
