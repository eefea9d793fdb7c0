#pragma once
// One mark over one slot: a math-font accent glyph stretched to the slot's
// width where the font has wider forms (the glyph kinds and the over-brace),
// or a stroked arc or joint-status mark.

#include <cstdint>
#include <memory>

#include "editor/view/Construct.h"
#include "proto/EquationModel.pb.h"

class GlyphRun;

namespace EquationConstruct {

class Accent : public UnaryConstruct {
public:
  Accent(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot,
         uint32_t accentChar);
  ~Accent() override;

  // The kind that accent_char names, or null (unknown mark, no scene).
  static std::shared_ptr<Accent> fromModel(std::shared_ptr<TypesetScene> scene, const EquationModel::Accent& message);
  static std::shared_ptr<Accent> create(uint32_t accentChar, std::shared_ptr<TypesetScene> scene,
                                        TextAttribute attribute, std::shared_ptr<SubPhrase> slot);
  // A fresh document node (view type 5).
  static EquationModel::View makeModel(const TypesetScene& scene, char16_t accentChar,
                                       const EquationModel::SubPhrase& child, const TextAttribute& attribute);

  bool initialize() override;
  void draw(Graphics& graphics, bool showPlaceholders) override;
  EquationModel::View& toModel(EquationModel::View& out) override;
  bool viewState(ViewStateWriter& writer) override;
  void updateLayout() override;

  uint32_t accentChar;
  std::unique_ptr<GlyphRun> glyphRun;
  float attachmentX = 0;
  float rise = 0;
  float accentBaseHeight = 0;
  float pointSize = 0;

protected:
  // Steps shared by every kind: point size, base height, attachment, rise.
  void layoutInputs();
  // The run of `character` stretched to the slot; false when the font lacks it.
  bool layoutRun(uint32_t character);
  virtual uint8_t viewStateKind() const { return 4; }
};

// The glyph kinds differ only in their character.
template <uint32_t Char>
class GlyphAccent : public Accent {
public:
  GlyphAccent(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)
      : Accent(std::move(scene), std::move(attribute), std::move(slot), Char) {}
};

class GraveAccent final : public GlyphAccent<768> { using GlyphAccent::GlyphAccent; };
class AcuteAccent final : public GlyphAccent<769> { using GlyphAccent::GlyphAccent; };
class HatAccent final : public GlyphAccent<770> { using GlyphAccent::GlyphAccent; };
class TildeAccent final : public GlyphAccent<771> { using GlyphAccent::GlyphAccent; };
class OverbarAccent final : public GlyphAccent<772> { using GlyphAccent::GlyphAccent; };
class BreveAccent final : public GlyphAccent<774> { using GlyphAccent::GlyphAccent; };
class DotAccent final : public GlyphAccent<775> { using GlyphAccent::GlyphAccent; };
class DdotAccent final : public GlyphAccent<776> { using GlyphAccent::GlyphAccent; };
class CheckAccent final : public GlyphAccent<780> { using GlyphAccent::GlyphAccent; };
class ArrowAccent final : public GlyphAccent<8407> { using GlyphAccent::GlyphAccent; };
class DddotAccent final : public GlyphAccent<8411> { using GlyphAccent::GlyphAccent; };

// Saved as its own message, also when read from an accent message.
class OverBrace final : public GlyphAccent<9182> {
public:
  using GlyphAccent::GlyphAccent;
  static std::shared_ptr<Accent> fromModel(std::shared_ptr<TypesetScene> scene,
                                           const EquationModel::OverBrace& message);
  EquationModel::View& toModel(EquationModel::View& out) override;
};

// Drawn as strokes; vertical metrics from the circumflex stretched to the slot.
class StrokedAccent : public Accent {
public:
  using Accent::Accent;
  void updateLayout() override;

  float strokePointSize = 0;
};

class ArcAccent final : public StrokedAccent {
public:
  ArcAccent(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)
      : StrokedAccent(std::move(scene), std::move(attribute), std::move(slot), 9696) {}
  void draw(Graphics& graphics, bool showPlaceholders) override;

protected:
  uint8_t viewStateKind() const override { return 72; }
};

class JointStatusAccent final : public StrokedAccent {
public:
  JointStatusAccent(std::shared_ptr<TypesetScene> scene, TextAttribute attribute, std::shared_ptr<SubPhrase> slot)
      : StrokedAccent(std::move(scene), std::move(attribute), std::move(slot), 9698) {}
  void draw(Graphics& graphics, bool showPlaceholders) override;

protected:
  uint8_t viewStateKind() const override { return 73; }
};

// A run of math-font glyphs along x, drawn at an origin with the glyphs at
// their offsets; the shared drawing of accents, braces and arrows. `owner`
// is the construct that laid the run out.
void drawHorizontalRun(Graphics& graphics, const TypesetScene& scene, const View& owner, const GlyphRun& run,
                       float pointSize, TextColor color, double originX, double originY);
// Ink bounds (left, right) of the run's first glyph at the point size.
std::pair<double, double> firstGlyphInk(const TypesetScene& scene, const GlyphRun& run, float pointSize);
// The stretched run of a character over a width, a single glyph measured by
// its ink; false when the math font lacks the character. A construct drawn
// from a record takes its `index`-th recorded run instead.
bool stretchOverWidth(const TypesetScene& scene, const View& owner, size_t index, GlyphRun& run,
                      uint32_t character, double width, float pointSize);

}  // namespace EquationConstruct
