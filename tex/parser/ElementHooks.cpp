#include "tex/parser/ElementHooks.h"

#include "tex/core/formula/Formula.h"
#include "tex/element/ArrayCellElements.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/VRowElement.h"

namespace {

// The makers whose element kinds exist; the others stay empty.
ParserElementKinds builtKinds() {
  ParserElementKinds kinds;
  kinds.underscore = [] { return std::make_shared<element::UnderScoreElement>(); };
  kinds.isHline = [](const element::Element& e) { return dynamic_cast<const element::HlineElement*>(&e) != nullptr; };
  kinds.stackLines = [](core::ArrayFormula& lines) -> ParserElementKinds::Ptr { return lines.toVRowElement(); };
  return kinds;
}

}  // namespace

ParserElementKinds& parserElementKinds() {
  static ParserElementKinds kinds = builtKinds();
  return kinds;
}
