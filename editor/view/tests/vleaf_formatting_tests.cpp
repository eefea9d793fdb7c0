// Character formatting: colours, sizes and their document form.
#include "editor/view/Fragment.h"
#include "editor/view/TextAttribute.h"
#include "editor/view/TypographySettings.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "proto/Schemas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace {

struct Rgb {
  int r, g, b;
};

TEST(TextColor, ComponentsByModeAndChannelCount) {
  struct Case {
    TextColor color;
    Rgb want;
  } cases[] = {
      {TextColor(), {0, 0, 0}},
      {TextColor(0, "", 500, 1000, 0), {127, 255, 0}},
      {TextColor(0, "", 0, 1000, 1000, 0), {255, 0, 0}},
      {TextColor(0, "", 1500, 0, 0, 0), {0, 255, 255}},  // 1500 counts as 1000
      {TextColor(0, "", 0, 0, 0, 500), {127, 127, 127}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.color.red(), c.want.r);
    EXPECT_EQ(c.color.green(), c.want.g);
    EXPECT_EQ(c.color.blue(), c.want.b);
  }
  // RGB with four channels and CMYK with three give black.
  TextColor rgb4(0, "", 1000, 1000, 1000);
  rgb4.channel.push_back(1000);
  TextColor cmyk3(0, "", 0, 0, 0, 0);
  cmyk3.channel.pop_back();
  for (const TextColor& c : {rgb4, cmyk3})
    EXPECT_EQ(c.red() + c.green() + c.blue(), 0);
}

TEST(TextAttribute, ColourFromTheDocument) {
  auto attributeWith = [](uint32_t alpha, uint32_t red) {
    EquationModel::TextAttribute m;
    m.mutable_forcegroundcolor()->set_alpha(alpha);
    m.mutable_forcegroundcolor()->set_red(red);
    return m;
  };
  // Alpha 0 gives black, full red at full alpha the channel 1000.
  EXPECT_EQ(TextAttribute::fromModel(attributeWith(0, 255)).color.channel, (std::vector<uint32_t>{0, 0, 0}));
  const auto red = TextAttribute::fromModel(attributeWith(255, 255));
  EXPECT_TRUE(red.hasColor);
  EXPECT_EQ(red.color.channel, (std::vector<uint32_t>{1000, 0, 0}));

  // A style colour in RGB mode with four channels is ignored: forcegroundColor decides.
  auto m = attributeWith(255, 255);
  auto* info = m.mutable_style()->mutable_color();
  info->set_colormode(EquationModel::RGB);
  for (int i = 0; i < 4; ++i)
    info->add_channel(0);
  EXPECT_EQ(TextAttribute::fromModel(m).color.channel, (std::vector<uint32_t>{1000, 0, 0}));
  // A complete CMYK style colour overrides it, spot type and name included.
  info->set_colormode(EquationModel::CMYK);
  info->set_colortype(EquationModel::Spot);
  info->set_colorname("Cyan");
  info->set_channel(0, 1000);
  const auto cmyk = TextAttribute::fromModel(m);
  EXPECT_EQ(cmyk.color, TextColor(1, "Cyan", 1000, 0, 0, 0));
}

TEST(TextAttribute, SizeRoundTripAndSizeFromPoints) {
  const TypographySettings typography;
  TextAttribute a;
  a.setSizeInfo(SizeInfo{1, 1.5, 0, false});
  const auto m = TextAttribute::toModel(typography, a);
  EXPECT_FLOAT_EQ(m.fontsize(), 6.96f + 1.5f);
  EXPECT_FALSE(m.has_forcegroundcolor());
  EXPECT_EQ(*TextAttribute::fromModel(m).size, (SizeInfo{1, 1.5, 0, false}));

  EquationModel::TextAttribute points;
  points.set_fontsize(9);
  EXPECT_EQ(*TextAttribute::fromModel(points).size, (SizeInfo{0, 0, 9, true}));
  // Without fontSize or style the result still has a size: the default record.
  EXPECT_EQ(*TextAttribute::fromModel(EquationModel::TextAttribute()).size, SizeInfo{});
  // Type sizes outside 1..7 are written as Full.
  a.setSizeInfo(SizeInfo{9, 0, 0, false});
  EXPECT_EQ(TextAttribute::toModel(typography, a).style().size().typesize(), EquationModel::TypeSize_Full);
}

TEST(TextAttribute, ColourWrittenAsOpaqueAndAsStyle) {
  TextAttribute a;
  a.setColor(TextColor(0, "", 500, 0, 1000));
  const auto m = TextAttribute::toModel(TypographySettings(), a);
  EXPECT_EQ(m.forcegroundcolor().alpha(), 255u);
  EXPECT_EQ(m.forcegroundcolor().red(), 127u);
  EXPECT_EQ(m.forcegroundcolor().blue(), 255u);
  EXPECT_EQ(m.style().color().channel_size(), 3);
  EXPECT_FALSE(m.style().has_size());
  EXPECT_FLOAT_EQ(m.fontsize(), 0);
}

std::shared_ptr<gfx::Typeface> face(gfx::FontStyle style) {
  return gfx::FontManager::instance().matchFamilyStyle("Times New Roman", style);
}

TEST(TextAttribute, FontStyleNamesAndReadingBack) {
  auto tf = face(gfx::FontStyle::italic());
  ASSERT_TRUE(tf) << "Times New Roman (Tinos) is not installed";
  TextAttribute a;
  a.font = std::make_shared<gfx::Font>(tf, 30);
  a.hasFont = true;
  const auto m = TextAttribute::toModel(TypographySettings(), a);
  EXPECT_EQ(m.font().stylename(), "Italic");
  EXPECT_EQ(m.font().version(), 2u);
  EXPECT_EQ(m.font().slant(), 2u);
  const auto back = TextAttribute::fromModel(m);
  ASSERT_TRUE(back.hasFont);
  EXPECT_EQ(back.font->size(), 12);
  EXPECT_TRUE(fontsEqual(a.font, back.font));  // the size is not compared
  EXPECT_EQ(back.font->typeface()->style().slant, gfx::Slant::Italic);

  // Older documents name the style; an unknown family gives no font.
  EquationModel::TextAttribute old;
  old.mutable_font()->set_familyname("Times New Roman");
  old.mutable_font()->set_stylename("Bold");
  const auto bold = TextAttribute::fromModel(old);
  ASSERT_TRUE(bold.hasFont);
  EXPECT_EQ(bold.font->typeface()->style(), gfx::FontStyle::bold());
  old.mutable_font()->set_familyname("No Such Family Anywhere");
  EXPECT_FALSE(TextAttribute::fromModel(old).hasFont);
}

// A face without a family (what pasted LaTeX asks for where the caret has
// no font): bold comes from the family of the editor's text fonts, anything
// else is left to the editor's own fonts.
TEST(TextAttribute, BoldWithoutFamilyTakesTheEditorTextFamily) {
  ASSERT_TRUE(face(gfx::FontStyle::bold())) << "Times New Roman (Tinos) is not installed";
  const struct {
    const char* styleName;
    uint32_t version, weight, slant;
    std::optional<gfx::FontStyle> want;
  } cases[] = {
      {"Bold", 0, 0, 0, gfx::FontStyle::bold()},
      {"BoldItalic", 0, 0, 0, gfx::FontStyle::boldItalic()},
      {"", 2, 700, 2, gfx::FontStyle::boldItalic()},
      {"Italic", 0, 0, 0, std::nullopt},
      {"Normal", 0, 0, 0, std::nullopt},
      {"", 2, 400, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    EquationModel::TextAttribute m;
    auto* font = m.mutable_font();
    font->set_stylename(c.styleName);
    font->set_version(c.version);
    font->set_weight(c.weight);
    font->set_slant(c.slant);
    font->set_width(5);
    const auto a = TextAttribute::fromModel(m);
    ASSERT_EQ(a.hasFont, c.want.has_value()) << c.styleName << c.weight;
    if (c.want) {
      EXPECT_EQ(a.font->typeface()->style(), *c.want) << c.styleName;
      EXPECT_TRUE(fontsEqual(a.font, std::make_shared<gfx::Font>(face(*c.want)))) << c.styleName;
    }
  }
}

// Pasted LaTeX names a face for every character but no family where the
// caret has none. A text read from it keeps the face only where the
// editor's own fonts would set the character otherwise (italic digits,
// upright letters and capital Greek, anything bold), in the family those
// fonts stand for; elsewhere it is set as if typed.
TEST(Fragment, FaceWithoutFamilyKeptWhereTheEditorsOwnFontsDiffer) {
  ASSERT_TRUE(face(gfx::FontStyle::italic())) << "Times New Roman (Tinos) is not installed";
  const struct {
    const char* content;
    const char* styleName;
    const char* family;
    // The runs read back: their text, then "=" for the editor's own fonts or
    // the face kept ("n" normal, "i" italic, "b" bold, "bi" bold italic).
    std::vector<std::pair<std::u16string, std::string>> runs;
  } cases[] = {
      {"2", "Italic", "", {{u"2", "i"}}},  // \mathit{2}
      {"x", "Italic", "", {{u"x", "="}}},
      {"x\u03B1", "Normal", "", {{u"x\u03B1", "n"}}},  // \mathrm{x\alpha}, \text{...}
      {"\u0393", "Normal", "", {{u"\u0393", "n"}}},    // \Gamma
      {"sinx", "Normal", "", {{u"sin", "="}, {u"x", "n"}}},
      {"+1", "Normal", "", {{u"+1", "="}}},
      {"a+b", "Italic", "", {{u"a", "="}, {u"+", "i"}, {u"b", "="}}},  // \textit{a+b}
      {"x+", "Bold", "", {{u"x+", "b"}}},
      {"x", "BoldItalic", "", {{u"x", "bi"}}},
      // A face in a named family is the document's own choice.
      {"x", "Italic", "Times New Roman", {{u"x", "i"}}},
  };
  const std::map<std::string, gfx::FontStyle> styles{{"n", gfx::FontStyle::normal()},
                                                     {"i", gfx::FontStyle::italic()},
                                                     {"b", gfx::FontStyle::bold()},
                                                     {"bi", gfx::FontStyle::boldItalic()}};
  for (const auto& c : cases) {
    EquationModel::Text text;
    auto* f = text.add_fragmentlist();
    f->set_content(c.content);
    f->mutable_attribute()->set_fontsize(12);
    f->mutable_attribute()->mutable_font()->set_familyname(c.family);
    f->mutable_attribute()->mutable_font()->set_stylename(c.styleName);
    const auto runs = fragmentsFromModel(text);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.content << " " << c.styleName;
    auto run = runs.begin();
    for (const auto& [want, faceKept] : c.runs) {
      EXPECT_EQ(run->text.text(), want) << c.content;
      EXPECT_EQ(*run->attribute.size, (SizeInfo{0, 0, 12, true})) << c.content;
      if (faceKept == "=") {
        EXPECT_FALSE(run->attribute.hasFont) << c.content;
      } else {
        ASSERT_TRUE(run->attribute.hasFont) << c.content;
        EXPECT_TRUE(fontsEqual(run->attribute.font, std::make_shared<gfx::Font>(face(styles.at(faceKept)))))
            << c.content << " " << c.styleName;
      }
      ++run;
    }
  }
}

TEST(TextAttribute, EqualityAndSharing) {
  TextAttribute a;
  TextAttribute b = a;
  EXPECT_EQ(a, b);
  a.setSizeInfo(SizeInfo{1, 0, 0, false});
  b = a;
  EXPECT_EQ(a.size, b.size);  // shared, not cloned
  b.setSizeInfo(SizeInfo{2, 0, 0, false});
  EXPECT_EQ(a.size->typeSize, 1);
  EXPECT_FALSE(a == b);
  b = a;
  b.decorationThicknessMultiplier = std::nanf("");
  EXPECT_FALSE(b == b);
  b = a;
  b.hasColor = true;  // flags count even with equal colours
  EXPECT_FALSE(a == b);
}

TEST(TextAttribute, ScriptSizes) {
  struct Case {
    std::optional<SizeInfo> from;
    uint8_t want;
  } cases[] = {
      {std::nullopt, 1},  {SizeInfo{0, 2, 0, false}, 1}, {SizeInfo{1, 0, 0, false}, 2}, {SizeInfo{2, 0, 0, false}, 2},
      {SizeInfo{3, 0, 0, false}, 4}, {SizeInfo{4, 0, 0, false}, 4}, {SizeInfo{5, 0, 0, false}, 5},
      {SizeInfo{6, 0, 0, false}, 6}, {SizeInfo{7, 0, 0, false}, 1}, {SizeInfo{200, 0, 0, false}, 1},
      {SizeInfo{0, 0, 9, true}, 4},
  };
  for (const auto& c : cases) {
    TextAttribute a;
    if (c.from)
      a.setSizeInfo(*c.from);
    const auto s = scriptTextAttribute(a);
    EXPECT_EQ(*s.size, (SizeInfo{c.want, 0, 0, false})) << int(c.from ? c.from->typeSize : 255);
  }
}

}  // namespace
