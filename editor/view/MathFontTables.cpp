/*
 * Reads a font's OpenType MATH data and answers lookups by glyph, glyph name or constant index.
 * load goes through the file with two libraries: FreeType keeps its face open for character and
 * name lookups, while HarfBuzz copies the math values into maps and is released before load
 * returns. The maps hold design units; assembly parts are scaled to a font size on the way out,
 * the other lookups return the stored values. Constants can also be supplied without a font
 * through useRecordedConstants, together with the units per em that scale then uses.
 */
#include "editor/view/MathFontTables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

struct HbFontClose {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct HbFaceClose {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};

// Names are at most 255 bytes; false when the face has none for the glyph.
bool nameOf(FT_Face face, FT_UInt glyph, std::string& name) {
  // Accepts a null face, so callers need not test for an open font. On failure name keeps its old
  // value.
  if (!face || !FT_HAS_GLYPH_NAMES(face))
    return false;
  char buffer[256] = {};
  if (FT_Get_Glyph_Name(face, glyph, buffer, sizeof buffer) != 0)
    return false;
  name = buffer;
  return true;
}

void readVariants(hb_font_t* font, unsigned glyphCount, hb_direction_t direction,
                  std::unordered_map<uint16_t, std::vector<uint32_t>>& out) {
  std::vector<hb_ot_math_glyph_variant_t> buffer;
  for (unsigned g = 0; g < glyphCount; ++g) {
    // With no buffer the call only returns how many variants there are; the second call fills a
    // buffer of that size.
    unsigned count = hb_ot_math_get_glyph_variants(font, g, direction, 0, nullptr, nullptr);
    if (count == 0)
      continue;
    buffer.resize(count);
    hb_ot_math_get_glyph_variants(font, g, direction, 0, &count, buffer.data());
    // The entry is created only for glyphs that have variants, so a failed lookup means there are
    // none. The font's own order is kept.
    auto& list = out[uint16_t(g)];
    for (unsigned i = 0; i < count; ++i)
      list.push_back(buffer[i].glyph);
  }
}

void readAssemblies(hb_font_t* font, unsigned glyphCount, hb_direction_t direction,
                    std::unordered_map<uint32_t, std::vector<GlyphPart>>& out) {
  std::vector<hb_ot_math_glyph_part_t> buffer;
  for (unsigned g = 0; g < glyphCount; ++g) {
    unsigned count = hb_ot_math_get_glyph_assembly(font, g, direction, 0, nullptr, nullptr, nullptr);
    if (count == 0)
      continue;
    buffer.resize(count);
    hb_position_t italics = 0;
    hb_ot_math_get_glyph_assembly(font, g, direction, 0, &count, buffer.data(), &italics);
    auto& list = out[g];
    // Lengths stay in design units here; scaledParts converts them for each request.
    for (unsigned i = 0; i < count; ++i)
      list.push_back(GlyphPart{uint16_t(buffer[i].glyph), double(buffer[i].start_connector_length),
                               double(buffer[i].end_connector_length), double(buffer[i].full_advance),
                               int32_t(buffer[i].flags)});
  }
}

// Every value in design units (the HarfBuzz font keeps its default scale);
// glyph names come from the face already opened on the same file.
bool readMathTables(const std::string& path, FT_Face face, MathFontTables::Tables& t) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob)
    return false;
  std::unique_ptr<hb_face_t, HbFaceClose> hbFace(hb_face_create(blob, 0));
  // The face holds its own reference to the blob, so ours can go at once.
  hb_blob_destroy(blob);
  std::unique_ptr<hb_font_t, HbFontClose> font(hb_font_create(hbFace.get()));
  // A font without a MATH table leaves t empty.
  if (!font || !hb_ot_math_has_data(hbFace.get()))
    return false;

  // The keys are HarfBuzz's enum values, which run without gaps from 0 to this last one. The
  // percentages among them are plain numbers, not lengths, and must not be scaled.
  for (int i = 0; i <= int(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT); ++i)
    t.constants[uint8_t(i)] = hb_ot_math_get_constant(font.get(), hb_ot_math_constant_t(i));
  // The two overlaps share the map with the enum values, so their keys have to stay clear of that
  // range.
  t.constants[MathFontTables::kVerticalMinConnectorOverlap] =
      hb_ot_math_get_min_connector_overlap(font.get(), HB_DIRECTION_TTB);
  t.constants[MathFontTables::kHorizontalMinConnectorOverlap] =
      hb_ot_math_get_min_connector_overlap(font.get(), HB_DIRECTION_LTR);

  const unsigned n = hb_face_get_glyph_count(hbFace.get());
  std::string name;
  for (unsigned g = 0; g < n; ++g) {
    const hb_position_t italics = hb_ot_math_get_glyph_italics_correction(font.get(), g);
    // HarfBuzz answers with half the advance for a glyph that has no attachment of its own, so an
    // advance of 500 is stored as 250.
    const hb_position_t accent = hb_ot_math_get_glyph_top_accent_attachment(font.get(), g);
    if ((italics == 0 && accent == 0) || !nameOf(face, g, name) || name.empty())
      continue;
    // A zero is not stored, so a lookup cannot tell it from a missing value. When two glyphs share
    // a name, emplace keeps the value of the lower glyph index.
    if (italics != 0)
      t.italicsCorrectionByName.emplace(name, italics);
    if (accent != 0)
      t.topAccentAttachmentByName.emplace(name, accent);
  }
  readVariants(font.get(), n, HB_DIRECTION_TTB, t.verticalVariantsByGlyph);
  readVariants(font.get(), n, HB_DIRECTION_LTR, t.horizontalVariantsByGlyph);
  readAssemblies(font.get(), n, HB_DIRECTION_TTB, t.verticalAssemblyByGlyph);
  readAssemblies(font.get(), n, HB_DIRECTION_LTR, t.horizontalAssemblyByGlyph);
  return true;
}

// Leaves value untouched on a miss; the variant getters rely on this to return an empty list.
template <class Map, class Key, class Value>
bool lookUp(const Map& map, const Key& key, Value& value) {
  const auto it = map.find(key);
  if (it == map.end())
    return false;
  value = it->second;
  return true;
}

std::atomic<MathFontTables::FreeTypeStarter> freeTypeStarter{nullptr};

}  // namespace

void MathFontTables::setFreeTypeStarterForTesting(FreeTypeStarter starter) { freeTypeStarter = starter; }

MathFontTables::MathFontTables() {
  FT_Library library = nullptr;
  // Read once, so that the pointer tested is also the one called even if another thread changes it
  // in between.
  const FreeTypeStarter starter = freeTypeStarter;
  // A constructor that throws gets no destructor call; library_ is set only after success, so
  // nothing is left to release.
  if ((starter ? starter(&library) : FT_Init_FreeType(&library)) != 0)
    throw std::runtime_error("无法初始化FreeType库");
  library_ = library;
}

MathFontTables::~MathFontTables() {
  // The face has to go first: FT_Done_FreeType also destroys the faces still open in its library,
  // and face_ would dangle.
  if (face_)
    FT_Done_Face(face_);
  if (library_)
    FT_Done_FreeType(library_);
}

// Replaces whatever was loaded. After a failure the object is empty, with no face, no tables and a
// scale of 0; the previous font is not restored.
bool MathFontTables::load(const std::string& path) {
  if (face_) {
    FT_Done_Face(face_);
    face_ = nullptr;
  }
  Tables t;
  recordedUnitsPerEm_ = 0;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, path.c_str(), 0, &face) == 0 && face->units_per_EM != 0) {
    FT_Set_Pixel_Sizes(face, 0, 16);
    // The result is ignored on purpose of the return value below: a font without math data still
    // loads and serves character and name lookups.
    readMathTables(path, face, t);
  } else if (face) {
    // A face without units per em cannot be scaled: treat it as unreadable.
    FT_Done_Face(face);
    face = nullptr;
  }
  tables_ = std::move(t);
  face_ = face;
  return face_ != nullptr;
}

// An open face takes precedence; the recorded value counts only while there is none.
uint16_t MathFontTables::unitsPerEm() const { return face_ ? uint16_t(face_->units_per_EM) : recordedUnitsPerEm_; }

void MathFontTables::useRecordedConstants(uint16_t unitsPerEm, std::unordered_map<uint8_t, int32_t> constants) {
  // Drops variants, assemblies and glyph values too, so that recorded constants are not mixed with
  // another font's tables.
  tables_ = Tables{};
  tables_.constants = std::move(constants);
  recordedUnitsPerEm_ = unitsPerEm;
}

double MathFontTables::scale(double fontSize) const {
  const uint16_t upem = unitsPerEm();
  // Points per design unit: size 12 at 1000 units per em gives 0.012, so a value of 250 becomes 3.
  // Unknown units give 0 instead of a division by zero.
  return upem ? fontSize / upem : 0.0;
}

bool MathFontTables::glyphIndex(uint32_t codePoint, uint16_t& glyph) const {
  if (!face_)
    return false;
  const FT_UInt g = FT_Get_Char_Index(face_, codePoint);
  // FreeType returns index 0 for a character the font does not map.
  if (g == 0)
    return false;
  glyph = uint16_t(g);
  return true;
}

bool MathFontTables::glyphName(uint16_t glyph, std::string& name) const { return nameOf(face_, glyph, name); }

bool MathFontTables::glyphNameOfCharacter(uint32_t codePoint, std::string& name) const {
  if (!face_)
    return false;
  // An unmapped character is not rejected here as it is in glyphIndex: it yields the name of glyph
  // 0.
  return nameOf(face_, FT_Get_Char_Index(face_, codePoint), name);
}

bool MathFontTables::mathConstant(uint8_t index, int32_t& value) const { return lookUp(tables_.constants, index, value); }

bool MathFontTables::topAccentAttachment(const std::string& glyphName, int32_t& value) const {
  return lookUp(tables_.topAccentAttachmentByName, glyphName, value);
}

bool MathFontTables::italicsCorrection(const std::string& glyphName, int32_t& value) const {
  return lookUp(tables_.italicsCorrectionByName, glyphName, value);
}

std::vector<uint32_t> MathFontTables::verticalVariants(uint16_t glyph) const {
  std::vector<uint32_t> out;
  lookUp(tables_.verticalVariantsByGlyph, glyph, out);
  return out;
}

std::vector<uint32_t> MathFontTables::horizontalVariants(uint16_t glyph) const {
  std::vector<uint32_t> out;
  lookUp(tables_.horizontalVariantsByGlyph, glyph, out);
  return out;
}

std::vector<GlyphPart> MathFontTables::scaledParts(const std::unordered_map<uint32_t, std::vector<GlyphPart>>& table,
                                                   uint32_t glyph, float fontSize) const {
  std::vector<GlyphPart> parts;
  // parts is a copy, so scaling it leaves the table in design units for requests at other sizes.
  if (!face_ || !lookUp(table, glyph, parts))
    return {};
  const double s = scale(fontSize);
  for (auto& p : parts) {
    p.startConnectorLength *= s;
    p.endConnectorLength *= s;
    p.fullAdvance *= s;
  }
  return parts;
}

std::vector<GlyphPart> MathFontTables::verticalAssemblyParts(uint32_t glyph, float fontSize) const {
  return scaledParts(tables_.verticalAssemblyByGlyph, glyph, fontSize);
}

std::vector<GlyphPart> MathFontTables::horizontalAssemblyParts(uint32_t glyph, float fontSize) const {
  return scaledParts(tables_.horizontalAssemblyByGlyph, glyph, fontSize);
}
