#pragma once
// A math-font symbol stretched to the wider of two slots, one stacked above
// it and one below it. Only documents carry it; nothing in the editor
// inserts it.

#include <cstdint>
#include <memory>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The first slot is the top slot, the second the bottom slot.
class DualStack : public BinaryConstruct {
public:
  DualStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t symbol,
            std::shared_ptr<SubPhrase> top, std::shared_ptr<SubPhrase> bottom);
  ~DualStack() override;

  // Any symbol is accepted; one the math font lacks leaves the construct
  // without a layout.
  static std::shared_ptr<DualStack> fromModel(std::shared_ptr<TypesetScene> scene,
                                              const EquationModel::DualStack& message);
  static std::shared_ptr<DualStack> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                           uint16_t symbol, std::shared_ptr<SubPhrase> top,
                                           std::shared_ptr<SubPhrase> bottom);
  static EquationModel::View makeModel(const TypesetScene& scene, char16_t symbol, const EquationModel::SubPhrase& top,
                                       const EquationModel::SubPhrase& bottom, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> topSlot() const { return first; }
  std::shared_ptr<SubPhrase> bottomSlot() const { return second; }

  const uint16_t symbolCode;
  GlyphRun glyphRun;
  float layoutPointSize = 0;
};

}  // namespace EquationConstruct
