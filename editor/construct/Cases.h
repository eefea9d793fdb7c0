#pragma once
// Cases: rows of a value and its condition behind a tall left brace. The
// slot list holds two cells per row, value then condition, row after row.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

class Cases : public NaryConstruct {
public:
  Cases(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::vector<std::shared_ptr<SubPhrase>> cells);
  ~Cases() override;

  // Null without a scene, for a missing cell, or for cells that do not pair
  // up into at least one row.
  static std::shared_ptr<Cases> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                       std::vector<std::shared_ptr<SubPhrase>> cells);
  static std::shared_ptr<Cases> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Cases& message);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  // The menu actions: each pushes one undoable command for the row of
  // `menuCell`. The last row is never deleted.
  void insertRowBelow();
  void insertRowAbove();
  void deleteRow();

  // The row edits the commands run; false (nothing changed) when the row
  // or the cells do not fit.
  bool insertRow(int row, const std::shared_ptr<SubPhrase>& value, const std::shared_ptr<SubPhrase>& condition);
  bool removeRow(int row);

  int rowCount() const { return static_cast<int>(slotList.size() / 2); }
  std::shared_ptr<SubPhrase> cellAt(int index) const;

  double rowGapRatio = 1.0 / 11.0;
  double columnGapRatio = 3.0 / 11.0;
  uint16_t menuCell = 0;
  GlyphRun glyphRun;
  uint16_t braceCode = 0x007B;
  double valueColumnWidth = 0;
  // The point size of the last layout.
  float layoutPointSize = 0;
  float braceWidth = 0;
};

}  // namespace EquationConstruct
