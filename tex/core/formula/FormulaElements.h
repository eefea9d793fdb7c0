#pragma once

#include <memory>

#include "tex/core/element/Element.h"

namespace core {

// The element kinds that a formula recognises and builds while the parser fills
// it. They live in the element library above this one, which installs one
// implementation with setFormulaElements before anything is parsed.
class FormulaElements {
public:
  virtual ~FormulaElements() = default;

  virtual bool isMiddle(const element::Element& e) const = 0;
  virtual bool isRow(const element::Element& e) const = 0;
  virtual bool isTyped(const element::Element& e) const = 0;
  // A new row element holding `first` (a row's children are copied).
  virtual std::shared_ptr<element::Element> makeRow(std::shared_ptr<element::Element> first) const = 0;
  // Appends to a row element.
  virtual void addToRow(element::Element& row, std::shared_ptr<element::Element> child) const = 0;
  // A new break mark: a line may break where it stands.
  virtual std::shared_ptr<element::Element> makeBreakMark() const = 0;
  // A new vertical row with its interline flag set.
  virtual std::shared_ptr<element::VRowElement> makeVRow() const = 0;
  // Appends to a vertical row; empty elements are skipped.
  virtual void addToVRow(element::VRowElement& vrow, std::shared_ptr<element::Element> child) const = 0;
};

void setFormulaElements(std::shared_ptr<const FormulaElements> elements);
// Null until installed.
const FormulaElements* formulaElements();

}  // namespace core
