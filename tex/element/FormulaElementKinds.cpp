/*
 * Tells a core formula which elements are middles, rows or typed ones, and builds the rows, break
 * marks and columns it asks for. The core works only through the FormulaElements interface, so
 * concrete classes are named here and not there. installFormulaElements has to run first, as it
 * hands the core the object that answers.
 */
#include "tex/element/FormulaElementKinds.h"

#include "tex/element/FenceElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"
#include "tex/element/VRowElement.h"

namespace element {

bool FormulaElementKinds::isMiddle(const Element& e) const { return kindCast<MiddleElement>(&e) != nullptr; }

bool FormulaElementKinds::isRow(const Element& e) const { return kindCast<RowElement>(&e) != nullptr; }

bool FormulaElementKinds::isTyped(const Element& e) const {
  return kindCast<TypedElement>(&e) != nullptr;
}

std::shared_ptr<Element> FormulaElementKinds::makeRow(std::shared_ptr<Element> first) const {
  return std::make_shared<RowElement>(std::move(first));
}

void FormulaElementKinds::addToRow(Element& row, std::shared_ptr<Element> child) const {
  // A `row` of another kind is left unchanged and the child is dropped with no error, so ask isRow
  // first.
  if (auto* r = kindCast<RowElement>(&row)) r->add(std::move(child));
}

std::shared_ptr<Element> FormulaElementKinds::makeBreakMark() const { return std::make_shared<BreakMarkElement>(); }

// Arrays turned into a column keep the environment's interline between cells.
std::shared_ptr<VRowElement> FormulaElementKinds::makeVRow() const {
  auto v = std::make_shared<VRowElement>();
  v->addInterline = true;
  return v;
}

void FormulaElementKinds::addToVRow(VRowElement& vrow, std::shared_ptr<Element> child) const {
  vrow.add(std::move(child));
}

void installFormulaElements() { core::setFormulaElements(std::make_shared<FormulaElementKinds>()); }

}  // namespace element
