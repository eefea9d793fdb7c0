#pragma once
// A left or right arrow of the math font stretched to the width of one slot
// stacked above it (AboveStack) or below it (BelowStack). Only documents
// carry them; nothing in the editor inserts them.

#include <cstdint>
#include <memory>

#include "editor/construct/CreateInitialized.h"
#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// What the two sides share: the symbol, its run, the slot's attachment point,
// drawing and the record; the sides differ in where the slot goes.
class ArrowStack : public UnaryConstruct {
public:
  ArrowStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint16_t symbol,
             std::shared_ptr<SubPhrase> slot);
  ~ArrowStack() override;

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  void updateLayout() override;

  const uint16_t symbolCode;
  GlyphRun glyphRun;
  float attachmentX = 0;
  float layoutPointSize = 0;

protected:
  // Ascent, descent and the slot's y around the laid-out run.
  virtual void placeSlot(const TypesetScene& scene) = 0;
  bool writeRecord(ViewStateWriter& writer, uint8_t kind);
};

class AboveStack : public ArrowStack {
public:
  using ArrowStack::ArrowStack;
  // The left- or right-arrow kind that the symbol's low 16 bits name; null
  // for any other symbol.
  static std::shared_ptr<AboveStack> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::AboveStack& message);
  static EquationModel::View makeModel(const TypesetScene& scene, char16_t symbol, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;

protected:
  void placeSlot(const TypesetScene& scene) override;
};

class BelowStack : public ArrowStack {
public:
  using ArrowStack::ArrowStack;
  static std::shared_ptr<BelowStack> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::BelowStack& message);
  static EquationModel::View makeModel(const TypesetScene& scene, char16_t symbol, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute);
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;

protected:
  void placeSlot(const TypesetScene& scene) override;
};

inline constexpr uint16_t kLeftArrowSymbol = 0x2190;
inline constexpr uint16_t kRightArrowSymbol = 0x2192;

// The four kinds: each side with each arrow.
template <class Kind, class Side, uint16_t Symbol>
class FixedArrowStack : public Side {
public:
  FixedArrowStack(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)
      : Side(std::move(scene), std::move(attribute), Symbol, std::move(slot)) {}
  // The construct laid out, or null when it cannot be initialised.
  static std::shared_ptr<Kind> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                      std::shared_ptr<SubPhrase> slot) {
    return createInitialized<Kind>(std::move(scene), std::move(attribute), std::move(slot));
  }
};

class AboveLeftArrowStack final : public FixedArrowStack<AboveLeftArrowStack, AboveStack, kLeftArrowSymbol> {
public:
  using FixedArrowStack::FixedArrowStack;
};

class AboveRightArrowStack final : public FixedArrowStack<AboveRightArrowStack, AboveStack, kRightArrowSymbol> {
public:
  using FixedArrowStack::FixedArrowStack;
};

class BelowLeftArrowStack final : public FixedArrowStack<BelowLeftArrowStack, BelowStack, kLeftArrowSymbol> {
public:
  using FixedArrowStack::FixedArrowStack;
};

class BelowRightArrowStack final : public FixedArrowStack<BelowRightArrowStack, BelowStack, kRightArrowSymbol> {
public:
  using FixedArrowStack::FixedArrowStack;
};

}  // namespace EquationConstruct
