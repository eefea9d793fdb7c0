/*
 * Supplies the table of functions through which elements with scripts, limits, delimiters and
 * array rules are built and inspected without naming their classes. The table is filled on the
 * first call of parserElementKinds() and handed out as a mutable reference, so replacing a maker
 * changes it for every later user. The functions keep no state of their own: what they change is
 * the element passed in.
 */
#include "tex/parser/ElementHooks.h"

#include <typeinfo>

#include "tex/element/ArrayCellElements.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/Formula.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/UnderOverElements.h"
#include "tex/element/VRowElement.h"

namespace {

// Whether `e` is a T. The kinds asked for here have no subclasses, so the
// exact type answers what a dynamic_cast would, for less: the parser asks for
// every script it reads.
template <class T>
bool isExactly(const element::Element& e) {
  // An object of a class derived from T answers false, so a kind tested here that gains a subclass
  // needs another test.
  return typeid(e) == typeid(T);
}

// The makers whose element kinds exist; the others stay empty.
ParserElementKinds builtKinds() {
  ParserElementKinds kinds;
  using Ptr = ParserElementKinds::Ptr;
  kinds.scripts = [](Ptr b, Ptr sub, Ptr sup) -> Ptr {
    return std::make_shared<element::ScriptsElement>(std::move(b), std::move(sub), std::move(sup));
  };
  kinds.bigOperator = [](Ptr b, Ptr sub, Ptr sup) -> Ptr {
    return std::make_shared<element::BigOperatorElement>(std::move(b), std::move(sub), std::move(sup));
  };
  kinds.appendCumulative = [](element::Element& e, Ptr sub, Ptr sup) {
    // The static_cast below checks nothing itself, so this test has to come first.
    if (!isExactly<element::CumulativeScriptsElement>(e)) return false;
    auto* scripts = static_cast<element::CumulativeScriptsElement*>(&e);
    if (sub) scripts->addSubscript(std::move(sub));
    if (sup) scripts->addSuperscript(std::move(sup));
    return true;
  };
  kinds.cumulativeScripts = [](Ptr b, Ptr sub, Ptr sup) -> Ptr {
    return std::make_shared<element::CumulativeScriptsElement>(std::move(b), std::move(sub), std::move(sup));
  };
  // The returned pointer owns nothing and lasts only as long as the element keeps its base.
  // Cumulative scripts are not among the kinds tested, so they give null, as does a scripted
  // element whose base is null.
  kinds.scriptedBase = [](element::Element& e) -> element::Element* {
    if (isExactly<element::ScriptsElement>(e)) return static_cast<element::ScriptsElement&>(e).base.get();
    if (isExactly<element::BigOperatorElement>(e)) return static_cast<element::BigOperatorElement&>(e).base.get();
    return nullptr;
  };
  kinds.overUnderSide = [](const element::Element& e) {
    if (!isExactly<element::OverUnderDelimiterElement>(e)) return 0;
    return static_cast<const element::OverUnderDelimiterElement&>(e).over ? 1 : 2;
  };
  kinds.setDelimiterScript = [](element::Element& e, Ptr script) {
    // For an element of another kind the script is dropped without an error.
    if (auto* d = dynamic_cast<element::OverUnderDelimiterElement*>(&e)) d->setScript(std::move(script));
  };
  kinds.underscore = [] { return std::make_shared<element::UnderScoreElement>(); };
  kinds.isHline = [](const element::Element& e) { return isExactly<element::HlineElement>(e); };
  kinds.stackLines = [](core::ArrayFormula& lines) -> ParserElementKinds::Ptr { return lines.toVRowElement(); };
  return kinds;
}

}  // namespace

ParserElementKinds& parserElementKinds() {
  static ParserElementKinds kinds = builtKinds();
  return kinds;
}
