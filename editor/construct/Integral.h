#pragma once
// Integrals: one sign of the math font (single, double, triple, contour,
// surface or volume integral) at the Symbol size, alone or with a lower
// limit or both limits, each with or without an integrand after it. The
// kinds without integrand set their limits beside the sign as scripts; the
// kinds with integrand set them beside it or centred under and over it.
// The context menus add and remove limits by switching the kind in place.

#include <cstdint>
#include <memory>
#include <string>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

namespace EquationConstruct {

// The measured sign, kept by each layout for drawing and the view state.
struct IntegralSign {
  uint32_t codePoint = 0x222B;
  // The size the sign is measured and drawn at, and the constants scaled to.
  float pointSize = 0;
  uint16_t glyph = 0;
  float advance = 0;
  // Ink bounds, y down from the baseline (inkTop < 0 for ink above it).
  float inkTop = 0;
  float inkBottom = 0;
  float inkLeft = 0;
  float inkRight = 0;

  // The advance widened by ink that reaches past it on the right.
  double fullWidth() const;
  double overhang() const;
};

class Integral : public TerminalConstruct {
public:
  Integral(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint, bool allowSuperscript);

  static std::shared_ptr<Integral> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                          uint32_t codePoint, bool allowSuperscript);
  static std::shared_ptr<Integral> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Integral& m);
  // A fresh node (view type 24) without integrand.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowSuperscript,
                                       const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  // Menu action: a lower limit (undoable).
  void addSubscript();

  IntegralSign sign;
  bool allowSuperscript = true;
};

class IntegralWithMainSlot : public UnaryConstruct {
public:
  IntegralWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                       std::shared_ptr<SubPhrase> integrand, uint32_t codePoint, bool allowSuperscript,
                       bool useSumStyle);

  static std::shared_ptr<IntegralWithMainSlot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                      std::shared_ptr<SubPhrase> integrand, uint32_t codePoint,
                                                      bool allowSuperscript, bool useSumStyle);
  static std::shared_ptr<IntegralWithMainSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                         const EquationModel::Integral& m);
  // A fresh node (view type 24) with an integrand; `ignored` is not used.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& integrand, int ignored,
                                       const TextAttribute& attribute, bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void addSubscript();

  std::shared_ptr<SubPhrase> integrand() const { return slot; }

  IntegralSign sign;
  bool allowSuperscript = true;
  bool useSumStyle = false;
};

class Integral_S : public UnaryConstruct {
public:
  Integral_S(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
             std::shared_ptr<SubPhrase> lowerLimit, bool allowSuperscript);

  static std::shared_ptr<Integral_S> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                            uint32_t codePoint, std::shared_ptr<SubPhrase> lowerLimit,
                                            bool allowSuperscript);
  static std::shared_ptr<Integral_S> fromModel(std::shared_ptr<TypesetScene> scene,
                                               const EquationModel::IntegralWithSub& m);
  // A fresh node (view type 25) without integrand.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint, bool allowSuperscript,
                                       const EquationModel::SubPhrase& lowerLimit, const TextAttribute& attribute,
                                       bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void addSuperscript();
  void removeSubscript();

  std::shared_ptr<SubPhrase> lowerLimit() const { return slot; }

  IntegralSign sign;
  bool allowSuperscript = true;
  float italicCorrection = 0;
};

class Integral_SN : public BinaryConstruct {
public:
  Integral_SN(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, uint32_t codePoint,
              std::shared_ptr<SubPhrase> lowerLimit, std::shared_ptr<SubPhrase> upperLimit);

  static std::shared_ptr<Integral_SN> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                             uint32_t codePoint, std::shared_ptr<SubPhrase> lowerLimit,
                                             std::shared_ptr<SubPhrase> upperLimit);
  static std::shared_ptr<Integral_SN> fromModel(std::shared_ptr<TypesetScene> scene,
                                                const EquationModel::IntegralWithSubAndSuper& m);
  // A fresh node (view type 26) without integrand; the upper limit comes first.
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& upperLimit,
                                       const EquationModel::SubPhrase& lowerLimit, const TextAttribute& attribute,
                                       bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void removeSuperscript();

  std::shared_ptr<SubPhrase> lowerLimit() const { return first; }
  std::shared_ptr<SubPhrase> upperLimit() const { return second; }

  IntegralSign sign;
  float italicCorrection = 0;
};

class Integral_SWithMainSlot : public BinaryConstruct {
public:
  Integral_SWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                         std::shared_ptr<SubPhrase> integrand, std::shared_ptr<SubPhrase> lowerLimit,
                         uint32_t codePoint, bool allowSuperscript, bool useSumStyle);

  static std::shared_ptr<Integral_SWithMainSlot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                        std::shared_ptr<SubPhrase> integrand,
                                                        std::shared_ptr<SubPhrase> lowerLimit, uint32_t codePoint,
                                                        bool allowSuperscript, bool useSumStyle);
  static std::shared_ptr<Integral_SWithMainSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                           const EquationModel::IntegralWithSub& m);
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& integrand,
                                       const EquationModel::SubPhrase& lowerLimit, bool allowSuperscript,
                                       const TextAttribute& attribute, bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void addSuperscript();
  void removeSubscript();

  std::shared_ptr<SubPhrase> integrand() const { return first; }
  std::shared_ptr<SubPhrase> lowerLimit() const { return second; }

  IntegralSign sign;
  bool allowSuperscript = true;
  bool useSumStyle = false;
  // The x of the sign inside the construct.
  double signOffset = 0;
  // The sign's glyph name, kept by the last layout with limits beside it.
  std::string glyphName;
};

class Integral_SNWithMainSlot : public NaryConstruct {
public:
  // Slots: 0 the integrand, 1 the lower limit, 2 the upper limit.
  Integral_SNWithMainSlot(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                          std::shared_ptr<SubPhrase> integrand, std::shared_ptr<SubPhrase> lowerLimit,
                          std::shared_ptr<SubPhrase> upperLimit, uint32_t codePoint, bool useSumStyle);

  static std::shared_ptr<Integral_SNWithMainSlot> create(std::shared_ptr<TypesetScene> scene, TextAttribute attribute,
                                                         std::shared_ptr<SubPhrase> integrand,
                                                         std::shared_ptr<SubPhrase> lowerLimit,
                                                         std::shared_ptr<SubPhrase> upperLimit, uint32_t codePoint,
                                                         bool useSumStyle);
  static std::shared_ptr<Integral_SNWithMainSlot> fromModel(std::shared_ptr<TypesetScene> scene,
                                                            const EquationModel::IntegralWithSubAndSuper& m);
  static EquationModel::View makeModel(const TypesetScene& scene, uint32_t codePoint,
                                       const EquationModel::SubPhrase& integrand,
                                       const EquationModel::SubPhrase& lowerLimit,
                                       const EquationModel::SubPhrase& upperLimit, const TextAttribute& attribute,
                                       bool useSumStyle);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  std::shared_ptr<View> positionAboveSlot(const View& slot, double x) override;
  std::shared_ptr<View> positionBelowSlot(const View& slot, double x) override;
  void populateMenu(Menu& menu, const SubPhrase& slot) override;
  void updateLayout() override;

  void removeSuperscript();

  std::shared_ptr<SubPhrase> integrand() const { return slotAt(0); }
  std::shared_ptr<SubPhrase> lowerLimit() const { return slotAt(1); }
  std::shared_ptr<SubPhrase> upperLimit() const { return slotAt(2); }

  IntegralSign sign;
  bool useSumStyle = false;
  double signOffset = 0;
  std::string glyphName;

private:
  std::shared_ptr<SubPhrase> slotAt(size_t i) const { return i < slotList.size() ? slotList[i] : nullptr; }
};

// The construct of an Integral node: with an integrand when the message has
// `mainChild`, the sign alone otherwise. The same for the two other messages.
std::shared_ptr<Construct> integralFromModel(std::shared_ptr<TypesetScene> scene,
                                             const google::protobuf::Message& message);
std::shared_ptr<Construct> integralWithSubFromModel(std::shared_ptr<TypesetScene> scene,
                                                    const google::protobuf::Message& message);
std::shared_ptr<Construct> integralWithSubAndSuperFromModel(std::shared_ptr<TypesetScene> scene,
                                                            const google::protobuf::Message& message);

}  // namespace EquationConstruct
