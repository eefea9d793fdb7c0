#pragma once
// A horizontal curly brace or square bracket stretched across a main slot,
// with a small label slot above it (top form) or below it (bottom form).

#include <memory>

#include "editor/view/Construct.h"
#include "editor/view/GlyphRun.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// What the brace and the bracket share; they differ only in their glyphs,
// message, view type and record kind.
class HorizontalDelimiter : public BinaryConstruct {
public:
  HorizontalDelimiter(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                      std::shared_ptr<SubPhrase> mainSlot, std::shared_ptr<SubPhrase> smallSlot,
                      bool smallSlotIsOnTop, uint32_t topCode, uint32_t bottomCode);
  ~HorizontalDelimiter() override;

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void updateLayout() override;

  std::shared_ptr<SubPhrase> mainSlot() const { return first; }
  std::shared_ptr<SubPhrase> smallSlot() const { return second; }
  // The glyph stretched across the main slot for this placement.
  uint32_t delimiterCode() const { return smallSlotIsOnTop ? topCode : bottomCode; }

  GlyphRun glyphRun;
  // The y of the delimiter's bottom edge, from the construct's top.
  double braceBottom = 0;
  float layoutPointSize = 0;
  const bool smallSlotIsOnTop;
  const uint32_t topCode;
  const uint32_t bottomCode;

protected:
  bool writeRecord(ViewStateWriter& writer, uint8_t kind);
  template <class Message>
  void fillModel(Message& m) const;
  template <class Kind, class Message>
  static std::shared_ptr<Kind> makeFromModel(std::shared_ptr<TypesetScene> scene, const Message& m);
  template <class Message>
  static Message newModel(const TypesetScene& scene, const EquationModel::SubPhrase& mainSlot,
                          const EquationModel::SubPhrase& smallSlot, bool smallSlotIsOnTop,
                          const TextAttribute& attribute);
};

// U+23DE over the main slot with the label above, U+23DF under it with the
// label below.
class HorizontalBrace : public HorizontalDelimiter {
public:
  HorizontalBrace(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> mainSlot,
                  std::shared_ptr<SubPhrase> smallSlot, const EquationModel::HorizontalBrace& message);

  static std::shared_ptr<HorizontalBrace> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                 std::shared_ptr<SubPhrase> mainSlot,
                                                 std::shared_ptr<SubPhrase> smallSlot,
                                                 const EquationModel::HorizontalBrace& message);
  static std::shared_ptr<HorizontalBrace> fromModel(std::shared_ptr<TypesetScene> scene,
                                                    const EquationModel::HorizontalBrace& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& mainSlot,
                                       const EquationModel::SubPhrase& smallSlot, bool smallSlotIsOnTop,
                                       const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

// U+23B4 over the main slot with the label above, U+23B5 under it with the
// label below.
class HorizontalBracket : public HorizontalDelimiter {
public:
  HorizontalBracket(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                    std::shared_ptr<SubPhrase> mainSlot, std::shared_ptr<SubPhrase> smallSlot,
                    const EquationModel::HorizontalBracket& message);

  static std::shared_ptr<HorizontalBracket> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                   std::shared_ptr<SubPhrase> mainSlot,
                                                   std::shared_ptr<SubPhrase> smallSlot,
                                                   const EquationModel::HorizontalBracket& message);
  static std::shared_ptr<HorizontalBracket> fromModel(std::shared_ptr<TypesetScene> scene,
                                                      const EquationModel::HorizontalBracket& message);
  static EquationModel::View makeModel(const TypesetScene& scene, const EquationModel::SubPhrase& mainSlot,
                                       const EquationModel::SubPhrase& smallSlot, bool smallSlotIsOnTop,
                                       const TextAttribute& attribute);

  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
};

}  // namespace EquationConstruct
