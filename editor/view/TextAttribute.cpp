/*
 * Compares character formatting and converts it between the editor's TextAttribute and the
 * document's message. toModel writes colour and size twice: in plain fields as an opaque colour
 * and a size in points, and in the style as the exact channels and SizeInfo. fromModel reads the
 * plain fields first and the style after them, so usable style values win. A font travels as
 * family, weight, width and slant, and is looked up again through the system font manager when
 * read.
 */
#include "editor/view/TextAttribute.h"

#include "editor/view/EditorFontSet.h"
#include "editor/view/TypographySettings.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "proto/TextAttributeRules.h"

#include <cmath>
#include <optional>

namespace {

gfx::Slant slantOf(NativeData::Slant s) {
  return s == NativeData::Slant::Italic ? gfx::Slant::Italic
         : s == NativeData::Slant::Oblique ? gfx::Slant::Oblique
                                           : gfx::Slant::Upright;
}

NativeData::Slant slantOf(gfx::Slant s) {
  return s == gfx::Slant::Italic ? NativeData::Slant::Italic
         : s == gfx::Slant::Oblique ? NativeData::Slant::Oblique
                                    : NativeData::Slant::Upright;
}

// Keeps 1 to 7 and turns the rest into 0, Full: 3 stays 3, while 8 and -1 become 0, so the cast to
// uint8_t cannot wrap.
uint8_t typeSizeOrFull(int t) { return t >= 1 && t <= 7 ? uint8_t(t) : 0; }

// A size is either in points or a type size with a delta; the members of the kind not in use are
// zeroed.
SizeInfo sizeOfModel(const EquationModel::SizeInfo& s) {
  if (s.usepointsize())
    return SizeInfo{0, 0, s.pointsize(), true};
  return SizeInfo{typeSizeOrFull(s.typesize()), s.deltasize(), 0, false};
}

}  // namespace

// The flag tells a chosen black from no colour at all; toModel writes no colour without it.
void TextAttribute::setColor(TextColor c) {
  color = std::move(c);
  hasColor = true;
}

void TextAttribute::setSizeInfo(SizeInfo s) { size = std::make_shared<SizeInfo>(s); }

bool TextAttribute::operator==(const TextAttribute& o) const {
  // Compared by value, because setSizeInfo makes a new record each time and equal sizes rarely
  // share a pointer. A missing size equals only another missing one.
  const bool sizesEqual = (!size && !o.size) || (size && o.size && *size == *o.size);
  return sizesEqual && color == o.color && hasColor == o.hasColor && fontsEqual(font, o.font) &&
         hasFont == o.hasFont && decoration == o.decoration && decorationStyle == o.decorationStyle &&
         hasDecorationColor == o.hasDecorationColor && decorationColor == o.decorationColor &&
         decorationThicknessMultiplier == o.decorationThicknessMultiplier;
}

bool fontsEqual(const std::shared_ptr<const gfx::Font>& a, const std::shared_ptr<const gfx::Font>& b) {
  // A null font equals only another null one, and a font without a typeface only another without.
  if (!a || !b)
    return !a && !b;
  const auto& ta = a->typeface();
  const auto& tb = b->typeface();
  if (!ta || !tb)
    return !ta && !tb;
  return ta->familyName() == tb->familyName() && ta->style() == tb->style();
}

// The parameter is a copy and setSizeInfo gives it a new record, so the caller's size stays as it
// was. Without a size, source stays empty and the rule decides from that.
TextAttribute scriptTextAttribute(TextAttribute attribute) {
  std::optional<EquationModel::SizeInfo> source;
  if (attribute.size) {
    source.emplace();
    source->set_usepointsize(attribute.size->usePointSize);
    // Values outside the enumeration read as Full, which steps down to Subscript too.
    source->set_typesize(EquationModel::TypeSize(typeSizeOrFull(attribute.size->typeSize)));
  }
  // The result is a plain type size: a delta or point size in the original is not carried down.
  attribute.setSizeInfo(SizeInfo{uint8_t(NativeData::oneScriptLevelSmaller(source).typesize()), 0, 0, false});
  return attribute;
}

EquationModel::TextAttribute TextAttribute::toModel(const TypographySettings& typography, TextAttribute attribute) {
  EquationModel::TextAttribute m;
  // Without a size this is 0, which fromModel reads as a default SizeInfo, not as a missing one.
  m.set_fontsize(attribute.size ? float(typography.pointSize(*attribute.size)) : 0.0f);
  if (attribute.hasColor) {
    auto* fg = m.mutable_forcegroundcolor();
    fg->set_alpha(255);
    fg->set_red(uint32_t(attribute.color.red()));
    fg->set_green(uint32_t(attribute.color.green()));
    fg->set_blue(uint32_t(attribute.color.blue()));
    *m.mutable_style()->mutable_color() = attribute.color.toModel();
  }
  // All three are needed: the flag says the font was chosen, and the family and style come from
  // its typeface.
  if (attribute.hasFont && attribute.font && attribute.font->typeface()) {
    const auto& typeface = *attribute.font->typeface();
    const gfx::FontStyle style = typeface.style();
    auto* font = m.mutable_font();
    font->set_familyname(typeface.familyName());
    font->set_stylename(std::string(NativeData::styleNameOf(uint32_t(std::max(style.weight, 0)), slantOf(style.slant))));
    // fromModel takes weight, width and slant from the numeric fields for version 2 and up; below
    // that it goes by the style name.
    font->set_version(2);
    // Clamped before the cast, as a weight of -1 would turn into 4294967295.
    font->set_weight(uint32_t(std::max(style.weight, 0)));
    font->set_width(uint32_t(std::clamp(style.width, 1, 9)));
    font->set_slant(uint32_t(slantOf(style.slant)));
  }
  if (attribute.size) {
    auto* s = m.mutable_style()->mutable_size();
    // Only one kind is written, and usepointsize tells sizeOfModel which one to read back.
    if (attribute.size->usePointSize) {
      s->set_pointsize(attribute.size->pointSize);
      s->set_usepointsize(true);
    } else {
      s->set_typesize(EquationModel::TypeSize(typeSizeOrFull(attribute.size->typeSize)));
      s->set_deltasize(attribute.size->deltaSize);
    }
  }
  return m;
}

TextAttribute TextAttribute::fromModel(const EquationModel::TextAttribute& m) {
  TextAttribute a;
  // A size is set in every case, so the result's size pointer is never null.
  a.setSizeInfo(m.fontsize() > 0 ? SizeInfo{0, 0, double(m.fontsize()), true} : SizeInfo{});
  if (m.has_forcegroundcolor()) {
    const auto c = NativeData::channelsOfOpaqueColor(m.forcegroundcolor());
    a.setColor(TextColor(0, std::string(), c[0], c[1], c[2]));
  }
  if (m.has_font()) {
    const auto& f = m.font();
    std::shared_ptr<gfx::Typeface> typeface;
    if (f.familyname().empty()) {
      // The editor's own fonts have no bold: a bold face asked for without a
      // family (bold LaTeX pasted where the caret has no font) is taken from
      // the family they stand for.
      const auto wanted =
          f.version() >= 2 ? std::optional(NativeData::styleOfFont(f)) : NativeData::styleOfName(f.stylename());
      // Weights below 600 leave the attribute without a font: 700 is looked up in
      // kEditorTextFamily, 400 is not.
      if (wanted && wanted->weight >= 600)
        typeface = systemFontManager().matchFamilyStyle(
            kEditorTextFamily, gfx::FontStyle{int(wanted->weight), int(wanted->width), slantOf(wanted->slant)});
    } else if (f.version() >= 2) {
      const auto wanted = NativeData::styleOfFont(f);
      typeface = systemFontManager().matchFamilyStyle(
          f.familyname(), gfx::FontStyle{int(wanted.weight), int(wanted.width), slantOf(wanted.slant)});
    } else {
      typeface = typefaceForStyleName(f.familyname(), f.stylename());
    }
    // When no typeface was found, font stays null and hasFont false, so the two agree.
    if (typeface) {
      a.font = std::make_shared<gfx::Font>(std::move(typeface));
      a.hasFont = true;
    }
  }
  if (m.has_style()) {
    const auto& style = m.style();
    if (style.has_color()) {
      const auto& ci = style.color();
      std::vector<uint32_t> ch(ci.channel().begin(), ci.channel().end());
      const int32_t type = ci.colortype() == EquationModel::Spot ? 1 : 0;
      // The channel count must fit the mode, four for CMYK and three for RGB. Otherwise the colour
      // taken from the foreground field, if there was one, stays.
      if (ci.colormode() == EquationModel::CMYK && ch.size() == 4)
        a.setColor(TextColor(type, ci.colorname(), ch[0], ch[1], ch[2], ch[3]));
      else if (ci.colormode() == EquationModel::RGB && ch.size() == 3)
        a.setColor(TextColor(type, ci.colorname(), ch[0], ch[1], ch[2]));
    }
    // Replaces the size read from fontsize, so a type size comes back as a type size and not as
    // the fixed points it stood for when written.
    if (style.has_size())
      a.setSizeInfo(sizeOfModel(style.size()));
  }
  return a;
}

std::shared_ptr<gfx::Typeface> typefaceForStyleName(const std::string& familyName, const std::string& styleName) {
  const auto styles = systemFontManager().familyStyles(familyName);
  if (styles.empty())
    return nullptr;
  // A match needs the same weight, width and slant. One whose file yields no typeface is passed
  // over, and a name that is not recognised goes straight to the family's first style.
  if (const auto wanted = NativeData::styleOfName(styleName)) {
    const gfx::FontStyle exact{int(wanted->weight), int(wanted->width), slantOf(wanted->slant)};
    for (const auto& entry : styles)
      if (entry.style == exact)
        if (auto tf = gfx::Typeface::makeFromFile(entry.path, entry.index))
          return tf;
  }
  return gfx::Typeface::makeFromFile(styles.front().path, styles.front().index);
}

gfx::FontManager& systemFontManager() { return gfx::FontManager::instance(); }
