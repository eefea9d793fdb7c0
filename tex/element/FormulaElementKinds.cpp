#include "tex/element/FormulaElementKinds.h"

#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

namespace element {

// Middle delimiters and vertical rows are recognised and built once their
// element kinds exist; until then no formula holds them.
bool FormulaElementKinds::isMiddle(const Element&) const { return false; }

bool FormulaElementKinds::isRow(const Element& e) const { return dynamic_cast<const RowElement*>(&e) != nullptr; }

bool FormulaElementKinds::isTyped(const Element& e) const {
  return dynamic_cast<const TypedElement*>(&e) != nullptr;
}

std::shared_ptr<Element> FormulaElementKinds::makeRow(std::shared_ptr<Element> first) const {
  return std::make_shared<RowElement>(std::move(first));
}

void FormulaElementKinds::addToRow(Element& row, std::shared_ptr<Element> child) const {
  if (auto* r = dynamic_cast<RowElement*>(&row)) r->add(std::move(child));
}

std::shared_ptr<Element> FormulaElementKinds::makeBreakMark() const { return std::make_shared<BreakMarkElement>(); }

std::shared_ptr<VRowElement> FormulaElementKinds::makeVRow() const { return nullptr; }

void FormulaElementKinds::addToVRow(VRowElement&, std::shared_ptr<Element>) const {}

void installFormulaElements() { core::setFormulaElements(std::make_shared<FormulaElementKinds>()); }

}  // namespace element
