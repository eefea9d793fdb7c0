#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// A vertical stack of rows. The scene's root Pile holds the document's
// lines (documentRoot) and reports each finished layout (layoutCallback).
class Pile : public NaryConstruct {
public:
  Pile(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::vector<std::shared_ptr<SubPhrase>> rows,
       uint8_t rowCount, const EquationModel::Pile& settings);

  static std::shared_ptr<Pile> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                      std::vector<std::shared_ptr<SubPhrase>> rows, uint8_t rowCount,
                                      const EquationModel::Pile& settings);
  // Null when a row cannot be read. Built with the model readers, in
  // editor/construct (PileModel.cpp).
  static std::shared_ptr<Pile> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Pile& message);

  void insertRows(uint16_t index, const std::vector<std::shared_ptr<SubPhrase>>& rows);
  void removeRows(uint16_t index);
  std::shared_ptr<SubPhrase> row(int index) const;

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;

  double rowGapRatio = 1.0 / 11.0;
  uint8_t verticalAlignment = 0;
  uint8_t horizontalAlignment = 2;
  int32_t menuRow = 0;
  int32_t rowCount = 0;
  float layoutPointSize = 0;
  bool documentRoot = false;
  std::vector<double> alignmentOffsets;
  std::function<void(const Pile&)> layoutCallback;
};

}  // namespace EquationConstruct
