#pragma once

#include <string>

#include "tex/element/Element.h"

// Elements that live in array cells: spanning cells, dotted rows, cell
// colours and the horizontal and vertical rules. Their views carry a marker
// (the view's alignment byte) that tells the array layout what they are.

namespace tex {
class SymbolTable;
}

namespace element {

// Markers of cell views, read by the array layout.
enum CellMarker : uint8_t {
  kMarkIntertext = 11,
  kMarkMulticolumn = 12,
  kMarkRuleRow = 13,
  kMarkMultirow = 14,
  kMarkOrdinary = 255,
};

uint8_t markerOf(const view::View& v);
void setMarker(view::View& v, uint8_t marker);

// Upper bound of every column or row count a cell may ask for.
inline constexpr int kMaxSpan = 4096;
// Upper bound of the spacing factor of a dotted row.
inline constexpr float kMaxDotsFactor = 100.f;

// A cell spanning `span` columns.
class MulticolumnElement : public Element {
public:
  // `specification` as in \multicolumn: c/l/r with optional bars around it.
  MulticolumnElement(int span, const std::string& specification, std::shared_ptr<Element> content);

  // Checks a span before building: sets err with a message when it is out of range.
  static bool checkSpan(int span, bool& err, std::string& msg);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
  virtual bool isHdotsfor() const { return false; }

  int span = 1;
  uint8_t alignment = 2;  // 0 left, 1 right, 2 centre within the spanned width
  float width = 0;        // set by the array layout for dotted rows
  int leftRules = 0;
  int rightRules = 0;
  int row = 0;
  int column = 0;
  std::shared_ptr<Element> content;
};

// \hdotsfor: dots spread across the spanned columns.
class HdotsforElement : public MulticolumnElement {
public:
  HdotsforElement(int span, float factor, const tex::SymbolTable& symbols);

  // Checks the span and the factor: sets err with a message when one is out of range.
  static bool checkArguments(int span, float factor, bool& err, std::string& msg);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
  bool isHdotsfor() const override { return true; }

  float factor = 1.f;
};

// \multirow: a cell spanning `span` rows (negative: upwards).
class MultiRowElement : public Element {
public:
  MultiRowElement(int span, std::shared_ptr<Element> content);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  int row = 0;
  int column = 0;
  int span = 1;
  std::shared_ptr<Element> content;
};

// \cellcolor, \rowcolor, \columncolor: the background of a cell.
class CellColorElement : public CellSpecifier {
public:
  explicit CellColorElement(uint32_t color) : color(color) {}
  void applyToCell(view::WrapperView& cell) const override;
  std::shared_ptr<Element> clone() const override;
  uint32_t color;
};

// \color inside an array: the text colour of a cell.
class CellForegroundElement : public CellSpecifier {
public:
  explicit CellForegroundElement(uint32_t color) : color(color) {}
  void applyToCell(view::WrapperView& cell) const override;
  std::shared_ptr<Element> clone() const override;
  uint32_t color;
};

// \hline: a rule across the whole array, in a row of its own.
class HlineElement : public Element {
public:
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float width = 0;
  float shift = 0;
  uint32_t color = 0;
};

// `count` parallel vertical rules of a column specification.
class VlineElement : public Element {
public:
  explicit VlineElement(int count) : count(count) {}
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  float height = 0;
  float shift = 0;
  int count = 1;
};

}  // namespace element
