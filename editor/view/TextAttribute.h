#pragma once
// The formatting of a run of characters: colour, font, size and decoration,
// and its conversion to and from the document's TextAttribute message.

#include "editor/view/SizeInfo.h"
#include "editor/view/TextColor.h"

#include <memory>
#include <string>

namespace gfx {
class Font;
class FontManager;
class Typeface;
}  // namespace gfx

namespace EquationModel {
class TextAttribute;
}

class TypographySettings;

struct TextAttribute {
  TextColor color;
  std::shared_ptr<const gfx::Font> font;
  int32_t decoration = 0;       // 1 underline, 2 overline, 4 line-through
  int32_t decorationStyle = 0;  // 0 solid, 1 double, 2 dotted, 3 dashed, 4 wavy
  TextColor decorationColor;
  float decorationThicknessMultiplier = 1.0f;
  bool hasColor = false;
  bool hasFont = false;
  bool hasDecorationColor = false;
  std::shared_ptr<SizeInfo> size;

  TextAttribute() = default;

  void setColor(TextColor c);
  // A new shared record: other attributes sharing the old one keep it.
  void setSizeInfo(SizeInfo s);

  bool operator==(const TextAttribute& other) const;

  // Sizes in points come from the scene's typography settings; the
  // decoration members are not part of the document.
  static EquationModel::TextAttribute toModel(const TypographySettings& typography, TextAttribute attribute);
  // For a scene that hands out its settings as typographySettings().
  template <class Scene>
    requires requires(const Scene& s) { s.typographySettings(); }
  static auto toModel(const Scene& scene, TextAttribute attribute) {
    return toModel(scene.typographySettings(), std::move(attribute));
  }
  static TextAttribute fromModel(const EquationModel::TextAttribute& message);
};

// Same typeface family and style; the size is not compared.
bool fontsEqual(const std::shared_ptr<const gfx::Font>& a, const std::shared_ptr<const gfx::Font>& b);

// The attribute of a script or limit slot: one script level down.
TextAttribute scriptTextAttribute(TextAttribute attribute);

// A typeface of the family chosen by "Normal", "Bold", "Italic" or
// "BoldItalic"; the family's first style when none fits; none for an
// unknown family.
std::shared_ptr<gfx::Typeface> typefaceForStyleName(const std::string& familyName, const std::string& styleName);

gfx::FontManager& systemFontManager();
