#pragma once
// The radical constructs: a square root over its radicand, and the n-th root
// with a small index at the upper left of the sign. The sign is the math
// font's U+221A stretched to the radicand's height, closed by a bar.

#include <cstdint>
#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

class GlyphRun;

namespace EquationConstruct {

class SquareRoot : public UnaryConstruct {
public:
  SquareRoot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> radicand);
  ~SquareRoot() override;

  // Null when the construct cannot be initialised (no scene).
  static std::shared_ptr<SquareRoot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            std::shared_ptr<SubPhrase> radicand);
  static std::shared_ptr<SquareRoot> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::SquareRoot& message);
  // A fresh document node (view type 30) with the given radicand.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  // The context-menu action: turns this root into an n-th root (undoable).
  void addPowerScript();

  std::shared_ptr<SubPhrase> radicand() const { return slot; }

  std::unique_ptr<GlyphRun> glyphRun;
  uint16_t radicalCode = 0x221A;
  double ruleThickness = 0;
  // The point size of the last layout.
  float layoutPointSize = 0;
};

class ScriptedRoot : public BinaryConstruct {
public:
  ScriptedRoot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> index,
               std::shared_ptr<SubPhrase> radicand);
  ~ScriptedRoot() override;

  static std::shared_ptr<ScriptedRoot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                              std::shared_ptr<SubPhrase> index, std::shared_ptr<SubPhrase> radicand);
  static std::shared_ptr<ScriptedRoot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                 const EquationModel::ScriptedRoot& message);
  // A fresh document node (view type 31): child is the radicand, power the index.
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& child,
                                       const EquationModel::SubPhrase& power, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  // The context-menu action: turns this root into a square root (undoable).
  void removePowerScript();

  std::shared_ptr<SubPhrase> index() const { return first; }
  std::shared_ptr<SubPhrase> radicand() const { return second; }

  std::unique_ptr<GlyphRun> glyphRun;
  uint16_t radicalCode = 0x221A;
  double ruleThickness = 0;
  // The x of the sign inside the construct (the index stands left of it).
  double radicalOffset = 0;
  float layoutPointSize = 0;
};

}  // namespace EquationConstruct
