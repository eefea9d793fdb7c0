#pragma once
// The boxes an embellished character is stacked from: the shaped characters
// at the core (TextSpan), each mark wrapping the stack so far in a decoration
// that measures itself from the box it wraps.
//
// Frames: origin at the box's top-left corner, y down, baseline at y = ascent.

#include "editor/view/GlyphRun.h"
#include "editor/view/TextAttribute.h"
#include "gfx/Font.h"

#include <memory>

class Graphics;
class TQStream;
class TypesetScene;

namespace TextBoxes {

class Box {
public:
  virtual ~Box() = default;
  virtual Box* innermostBox() = 0;
  virtual float ascent() const = 0;
  virtual float descent() const = 0;
  virtual float width() const = 0;
  virtual double italicCorrection() const = 0;
  // Writes the box's records with its top-left corner at (x, y); false when
  // a record could not be written.
  virtual bool viewState(TQStream& stream, double x, double y) const = 0;
  // Draws with the top-left corner at the canvas's current origin.
  virtual void draw(Graphics& graphics) const = 0;
  // The x over which an accent on this box is centred.
  virtual double accentAttachmentX() const = 0;

  // Offset inside the wrapping decoration, set by that decoration.
  double x = 0;
  double y = 0;
};

class DecorationBox : public Box {
public:
  Box* innermostBox() override { return base ? base->innermostBox() : this; }
  double accentAttachmentX() const override { return base ? base->accentAttachmentX() + base->x : 0; }

  std::shared_ptr<Box> base;

protected:
  DecorationBox(const TypesetScene& scene, std::shared_ptr<Box> base_, const TextAttribute& attribute);
  // The base at its offset.
  void drawBase(Graphics& graphics) const;

  const TypesetScene* scene;
  TextColor color;
};

// A math-font glyph placed over, under, after or before the base.
class GlyphDecorationBox : public DecorationBox {
public:
  float ascent() const override { return float(ascent_); }
  float descent() const override { return float(descent_); }
  float width() const override { return float(width_); }
  bool viewState(TQStream& stream, double x, double y) const override;
  void draw(Graphics& graphics) const override;

  char32_t character = 0;
  GlyphRun run;
  double pointSize = 0;
  // Height of the glyph's baseline above the box's baseline.
  float raise = 0;

protected:
  GlyphDecorationBox(const TypesetScene& scene, std::shared_ptr<Box> base, char32_t character,
                     const TextAttribute& attribute);
  // Where the glyph's baseline origin lies in the box's frame.
  virtual double glyphX() const = 0;
  // Whether the glyph can go into the view state at all.
  virtual bool glyphWritable() const { return true; }

  gfx::Font font;  // the math font at the point size
  double inkLeft = 0;
  double width_ = 0;
  double ascent_ = 0;
  double descent_ = 0;
};

class AccentBox final : public GlyphDecorationBox {
public:
  AccentBox(const TypesetScene& scene, std::shared_ptr<Box> base, char32_t character, TextAttribute attribute,
            bool below);
  double italicCorrection() const override { return base->italicCorrection(); }

  // The x over which the accent's ink is centred.
  float attachX = 0;

private:
  double glyphX() const override;
  bool glyphWritable() const override;
};

class PrimeBox final : public GlyphDecorationBox {
public:
  PrimeBox(const TypesetScene& scene, std::shared_ptr<Box> base, char32_t character, TextAttribute attribute);
  // A further prime starts right after this one.
  double italicCorrection() const override { return 0; }

private:
  double glyphX() const override;
};

class BackwardsPrimeBox final : public GlyphDecorationBox {
public:
  BackwardsPrimeBox(const TypesetScene& scene, std::shared_ptr<Box> base, char32_t character,
                    TextAttribute attribute);
  double italicCorrection() const override { return base->italicCorrection(); }

private:
  double glyphX() const override { return 0; }
};

// Strokes through the characters: the base's extent, lines drawn over it.
class LineDecorationBox : public DecorationBox {
public:
  float ascent() const override { return base->ascent(); }
  float descent() const override { return base->descent(); }
  float width() const override { return base->width(); }
  double italicCorrection() const override { return base->italicCorrection(); }
  bool viewState(TQStream& stream, double x, double y) const override;
  void draw(Graphics& graphics) const override;

protected:
  LineDecorationBox(const TypesetScene& scene, std::shared_ptr<Box> base, const TextAttribute& attribute,
                    uint8_t opcode);

private:
  uint8_t opcode;
};

class DiagonalSlashBox final : public LineDecorationBox {
public:
  DiagonalSlashBox(const TypesetScene& scene, std::shared_ptr<Box> base, TextAttribute attribute)
      : LineDecorationBox(scene, std::move(base), attribute, 4) {}
};

class MidHeightHorizontalBarBox final : public LineDecorationBox {
public:
  MidHeightHorizontalBarBox(const TypesetScene& scene, std::shared_ptr<Box> base, TextAttribute attribute)
      : LineDecorationBox(scene, std::move(base), attribute, 5) {}
};

class DoubleDiagonalBarsBox final : public LineDecorationBox {
public:
  DoubleDiagonalBarsBox(const TypesetScene& scene, std::shared_ptr<Box> base, TextAttribute attribute)
      : LineDecorationBox(scene, std::move(base), attribute, 6) {}
};

class BottomLeftToTopRightDiagonalBarBox final : public LineDecorationBox {
public:
  BottomLeftToTopRightDiagonalBarBox(const TypesetScene& scene, std::shared_ptr<Box> base, TextAttribute attribute)
      : LineDecorationBox(scene, std::move(base), attribute, 7) {}
};

class TopLeftToBottomRightDiagonalBarBox final : public LineDecorationBox {
public:
  TopLeftToBottomRightDiagonalBarBox(const TypesetScene& scene, std::shared_ptr<Box> base, TextAttribute attribute)
      : LineDecorationBox(scene, std::move(base), attribute, 8) {}
};

}  // namespace TextBoxes
