#pragma once
// The matrix: a grid of editable cells, row after row in the slot list,
// optionally between two stretched fences, with a justification shared by all
// columns and partition lines on the grid's border and between its rows and
// columns. Rows and columns change through undoable commands
// (MatrixCommands.cpp); style and justification through the menu directly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The character of a matrix fence's glyph name; 0 for any other name.
uint16_t fenceGlyphCharacter(const std::string& name);

class Matrix : public NaryConstruct {
public:
  // Row and column counts are 8-bit: a grid never grows past this.
  static constexpr unsigned kMaxCount = 255;

  Matrix(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::vector<std::shared_ptr<SubPhrase>> cells,
         uint8_t rows, uint8_t columns, int32_t style, const EquationModel::Matrix& options);
  ~Matrix() override;

  // Null when the cells do not fill rows x columns or a cell is missing.
  static std::shared_ptr<Matrix> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                        std::vector<std::shared_ptr<SubPhrase>> cells, uint8_t rows, uint8_t columns,
                                        int32_t style, const EquationModel::Matrix& options);
  static std::shared_ptr<Matrix> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Matrix& message);
  // A fresh document node (view type 28) of the given cells, row after row.
  static EquationModel::View makeModel(const TypesetScene& scene, const std::vector<EquationModel::SubPhrase>& cells,
                                       uint8_t rows, uint8_t columns, int32_t style, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  // Each pushes one undoable command for the cell at slot index `cell`; each
  // does nothing where the grid cannot change (255 rows or columns for an
  // insertion, one for a deletion, a cell that is not there).
  void insertRowAbove(int cell);
  void insertRowBelow(int cell);
  void insertColumnLeft(int cell);
  void insertColumnRight(int cell);
  void deleteRow(int cell);
  void deleteColumn(int cell);
  bool canInsertRow() const { return rows < kMaxCount; }
  bool canInsertColumn() const { return columns < kMaxCount; }
  bool canDeleteRow() const { return rows > 1; }
  bool canDeleteColumn() const { return columns > 1; }

  // The grid edits the commands run; false (nothing changed) when the
  // position or the cells do not fit the grid.
  bool insertRowAt(int row, const std::vector<std::shared_ptr<SubPhrase>>& cells);
  bool insertColumnAt(int column, const std::vector<std::shared_ptr<SubPhrase>>& cells);
  bool removeRowAt(int row);
  bool removeColumnAt(int column);

  std::shared_ptr<SubPhrase> cell(int row, int column) const;
  int slotCount() const { return static_cast<int>(slotList.size()); }

  std::vector<uint8_t> rowPartitions;
  std::vector<uint8_t> columnPartitions;
  uint8_t verticalAlign = 0;
  uint8_t horizontalJust = 2;
  uint8_t verticalJust = 0;
  std::vector<double> rowLines;
  std::vector<double> columnLines;
  GlyphRun leftRun;
  GlyphRun rightRun;
  float leftFenceWidth = 0;
  float rightFenceWidth = 0;
  int32_t style = 0;
  std::string leftGlyphName;
  std::string rightGlyphName;
  uint8_t rows = 0;
  uint8_t columns = 0;
  // The point size of the last layout.
  float layoutPointSize = 0;
  int32_t menuCell = 0;

private:
  // The fence width of a laid-out run: its first glyph's advance or ink
  // right edge, 0 without a visible glyph.
  float fenceWidth(const GlyphRun& run) const;
};

}  // namespace EquationConstruct
