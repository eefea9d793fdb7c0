#pragma once

#include "tex/core/formula/FormulaElements.h"

namespace element {

// The element kinds a core::Formula builds while the parser fills it.
class FormulaElementKinds : public core::FormulaElements {
public:
  bool isMiddle(const Element& e) const override;
  bool isRow(const Element& e) const override;
  bool isTyped(const Element& e) const override;
  std::shared_ptr<Element> makeRow(std::shared_ptr<Element> first) const override;
  void addToRow(Element& row, std::shared_ptr<Element> child) const override;
  std::shared_ptr<Element> makeBreakMark() const override;
  std::shared_ptr<VRowElement> makeVRow() const override;
  void addToVRow(VRowElement& vrow, std::shared_ptr<Element> child) const override;
};

// Installs FormulaElementKinds into the core; call once before parsing.
void installFormulaElements();

}  // namespace element
