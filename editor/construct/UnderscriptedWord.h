#pragma once
// A word set in the math font (an operator name) with one slot centred
// beneath it; the construct's baseline passes through the middle of the
// word's line.

#include <cstdint>
#include <memory>
#include <string>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

class UnderscriptedWord : public UnaryConstruct {
public:
  UnderscriptedWord(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::u16string word,
                    uint16_t symbolCodePoint, std::shared_ptr<SubPhrase> slot);

  static std::shared_ptr<UnderscriptedWord> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                   std::u16string word, uint16_t symbolCodePoint,
                                                   std::shared_ptr<SubPhrase> slot);
  // A slot read from the message is one script level smaller; without one
  // the slot is made empty at the construct's own size.
  static std::shared_ptr<UnderscriptedWord> fromModel(std::shared_ptr<TypesetScene> scene,
                                                      const EquationModel::UnderscriptedWord& model);

  bool initialize() override;
  void draw(Graphics& graphics, bool onScreen) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  std::u16string word;
  uint16_t symbolCodePoint = 0;  // kept for the document, not drawn
  double wordX = 0;
  float wordPointSize = 0;
  float wordWidth = 0;
  float wordHeight = 0;
};

}  // namespace EquationConstruct
