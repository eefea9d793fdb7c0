#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tex/element/Element.h"

namespace core {
class ArrayFormula;
}

namespace element {

class VlineElement;

// The colour of every array rule (\arrayrulecolor); 0 draws in the current colour.
uint32_t& arrayRuleColor();
// Column types of \newcolumntype: name -> replacement text.
std::map<std::wstring, std::wstring>& columnTypes();

// Reads the text of a `>{...}` or `@{...}` argument into an element. The
// parser installs it; without one such arguments are an error.
using ColumnArgumentParser =
    std::function<std::shared_ptr<Element>(const std::wstring& text, bool partial, bool& err, std::string& msg)>;
ColumnArgumentParser& columnArgumentParser();

// Bounds on a column specification, so that a looping \newcolumntype or a
// huge repetition count fails instead of exhausting the machine.
inline constexpr int kMaxColumnTypeExpansions = 1000;
inline constexpr size_t kMaxSpecificationLength = 100000;

// Every grid: array with its column specification, matrix, smallmatrix and
// the display alignments.
class MatrixElement : public Element {
public:
  enum Kind : uint8_t {
    kArray = 0,
    kMatrix = 1,
    kAlign = 2,
    kAlignat = 3,
    kFlalign = 4,
    kSmallMatrix = 5,
    kAligned = 6,
    kAlignedat = 7,
  };
  // Alignment code of an inserted @-column.
  static constexpr uint8_t kAtColumn = 255;

  // `array`: the columns from `specification`; failures set err and msg.
  MatrixElement(bool partial, std::shared_ptr<core::ArrayFormula> formula, const std::wstring& specification,
                bool& err, std::string& msg);
  // Any other kind: default alignments per column, no rules.
  MatrixElement(bool partial, std::shared_ptr<core::ArrayFormula> formula, uint8_t kind);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<core::ArrayFormula> formula;
  std::vector<uint8_t> alignments;
  std::map<int, std::shared_ptr<VlineElement>> vlines;
  std::map<int, std::shared_ptr<Element>> columnOptions;
  uint8_t kind = kArray;
  bool partial = false;
  bool spaceAround = false;
  // TeX's \arraystretch: scales the strut every row of an array, a matrix or
  // an aligned block holds (cases sets rows 1.2 apart).
  float rowStretch = 1.0f;
  // amsmath's aligned keeps the space between its column pairs after the
  // last pair too; split, which stands in a display, does not.
  bool spaceAfterPairs = true;

private:
  void parseColumnSpecification(const std::wstring& specification, bool& err, std::string& msg);
};

}  // namespace element
