#pragma once

#include <vector>

#include "tex/element/Element.h"

namespace element {

// One atom of a row being laid out.
struct Dummy {
  static constexpr uint8_t kOwnType = 255;

  // kOwnType: the element's own atom types apply; any other value overrides both sides.
  uint8_t type = kOwnType;
  std::shared_ptr<Element> element;
  // True while the element is kerned against the next character.
  bool kerned = false;

  uint8_t leftType() const { return type != kOwnType ? type : element->leftAtomType(); }
  uint8_t rightType() const { return type != kOwnType ? type : element->rightAtomType(); }
};

// An element that lays out as a row of atoms and so must know the atom before it.
class Row {
public:
  virtual ~Row() = default;
  // The atom before the row in the enclosing row, for the binary-operator rule
  // at its start. Valid for the next createView only.
  virtual void setPreviousAtom(std::shared_ptr<Dummy> atom) = 0;
};

// The process-wide "break everywhere" switch: when on, a breakable row may
// break before every atom.
bool& breakEverywhere();

// The horizontal list of a formula: applies the binary-operator rule, kerns,
// ligatures, italic corrections and inter-atom glue, and records where a long
// formula may break.
class RowElement : public Element, public Row {
public:
  RowElement() = default;
  // A row element's children are copied (shared), any other element becomes
  // the only child, null gives an empty row.
  explicit RowElement(std::shared_ptr<Element> e);

  static std::shared_ptr<RowElement> create();

  static constexpr uint8_t kKind = kKindRow;
  uint8_t kinds() const override { return kKind; }
  Row* asRow() override { return this; }

  // Appends; null is ignored.
  void add(std::shared_ptr<Element> e);
  // Removes and returns the last child; on an empty row a zero-size space.
  std::shared_ptr<Element> takeLastElement();

  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  void setPreviousAtom(std::shared_ptr<Dummy> atom) override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  bool breakable = true;
  // As the base of a big operator without limits above and below: the scripts
  // go to the last child and the others stand in front of it (\iint).
  bool scriptsOnLastElement = false;
  std::vector<std::shared_ptr<Element>> children;
  std::shared_ptr<Dummy> previousAtom;
};

}  // namespace element
