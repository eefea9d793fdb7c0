#pragma once

#include <cstdint>
#include <memory>

// The part of the formula elements that the core relies on. The element kinds
// themselves, and their layout into boxes, belong to the element library,
// which builds on this one.

namespace element {

class Element {
public:
  virtual ~Element() = default;
  // Atom type seen from the left and the right neighbour.
  virtual uint8_t leftAtomType() const { return type; }
  virtual uint8_t rightAtomType() const { return type; }

  uint8_t type = 0;  // atom type: 0 ord, 1 op, 2 bin, 3 rel, 4 open, 5 close, 6 punct, 7 inner
  uint8_t limits = 1;
  int8_t alignment = -1;
};

class VRowElement;

}  // namespace element
