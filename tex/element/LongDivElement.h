#pragma once

#include <string>
#include <vector>

#include "tex/element/VRowElement.h"

namespace element {

// A worked long division: quotient on top, divisor and bracketed dividend,
// then a product (underlined) and a remainder for every quotient digit, all
// right-aligned with the quotient's baseline as the baseline.
class LongDivElement : public VRowElement {
public:
  // Builds the lines at once; a failure sets err (with a message where there
  // is something to say) and keeps the lines built so far.
  LongDivElement(const LayoutContext& ctx, int32_t divisor, int32_t dividend, bool& err, std::string& msg);

  // The texts of the division: quotient, dividend, then product and remainder
  // per quotient digit. Negative operands divide their magnitudes and only the
  // quotient carries the sign. Fails on a zero divisor and on any number that
  // does not fit in 32 bits.
  static bool steps(int32_t divisor, int32_t dividend, std::vector<std::string>& out, std::string& msg);

  std::shared_ptr<Element> clone() const override;

  int32_t divisor;
  int32_t dividend;
};

}  // namespace element
