#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tex/element/Element.h"

namespace core {

// What the parser fills while it reads LaTeX: the root element so far, the
// \middle delimiters met, and the text style.
class Formula {
public:
  virtual bool isArrayFormula() const { return false; }
  virtual ~Formula() = default;

  // Appends an element: the first becomes the root, later ones turn the root
  // into a row. A binary or relation typed element gets a break mark after it.
  void add(std::shared_ptr<element::Element> e, bool& error, std::string& message);

  std::map<std::string, std::string> properties;
  std::vector<std::shared_ptr<element::Element>> middles;
  std::shared_ptr<element::Element> root;
  std::string textStyle;
};

// The body of an array, matrix or aligned environment: cells are built in
// `root` and moved into the grid at each column or row separator.
class ArrayFormula : public Formula {
public:
  ArrayFormula();

  bool isArrayFormula() const override { return true; }

  void addColumn();
  void addRow();
  // Notes that a \\ ended the row just closed, with the extra space of its
  // [length] (null for none).
  void markLineBreak(std::shared_ptr<element::Element> skip);
  // Ends a cell spanning `count` columns.
  void addSpannedCell(int count);
  void setCellOption(std::shared_ptr<element::Element> option);
  void addRowOption(std::shared_ptr<element::Element> option);
  // Closes the grid: stores the pending cell, drops the empty last row, pads
  // short rows to the column count.
  void checkDimensions();
  int32_t rowCount() const { return static_cast<int32_t>(row); }
  int32_t currentColumn() const { return static_cast<int32_t>(column); }
  void insertAtColumn(int index, std::shared_ptr<element::Element> e);
  std::shared_ptr<element::VRowElement> toVRowElement() const;

  // Key of a cell's options: row and column separated so that (1, 12) and (11, 2) differ.
  static std::string cellKey(size_t row, size_t column);

  size_t row = 0;
  size_t column = 0;
  std::vector<std::vector<std::shared_ptr<element::Element>>> rows;
  std::map<int32_t, std::vector<std::shared_ptr<element::Element>>> rowOptions;
  std::map<std::string, std::vector<std::shared_ptr<element::Element>>> cellOptions;
  // The cells written in each row that a \\ ended (not \cr, not the end of
  // the body), by row: amsmath's aligned ends such a line with a kern that
  // takes back the space after its last column.
  std::map<size_t, size_t> lineBreakCells;
  // The space a \\[length] asks for below its row (a space element whose depth
  // is the length), by row.
  std::map<size_t, std::shared_ptr<element::Element>> rowSkips;

private:
  void storePendingCell();
};

}  // namespace core
