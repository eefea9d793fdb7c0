#pragma once
// The OpenType MATH data of the editor's math font, read once into tables:
// constants, connector overlaps, size variants, assemblies, italics
// corrections and top accent attachments, all in font design units.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

struct GlyphPart {
  uint16_t glyph = 0;
  double startConnectorLength = 0;
  double endConnectorLength = 0;
  double fullAdvance = 0;
  int32_t flags = 0;  // not 0: an extender

  bool operator==(const GlyphPart&) const = default;
};

class MathFontTables {
public:
  // Indices 56 and 57 of the constants: minimum connector overlaps.
  static constexpr uint8_t kVerticalMinConnectorOverlap = 56;
  static constexpr uint8_t kHorizontalMinConnectorOverlap = 57;
  static constexpr int kConstantCount = 58;

  // Starts FreeType; throws std::runtime_error when it cannot.
  MathFontTables();
  // Tests replace how FreeType starts (null restores FT_Init_FreeType) to
  // see what a library that does not start does to its users.
  using FreeTypeStarter = int (*)(FT_LibraryRec_** library);
  static void setFreeTypeStarterForTesting(FreeTypeStarter starter);
  ~MathFontTables();
  MathFontTables(const MathFontTables&) = delete;
  MathFontTables& operator=(const MathFontTables&) = delete;

  // Reads the tables and opens the face; false when the file opens no face
  // (the tables are then empty).
  bool load(const std::string& path);
  // Units per em and constants recorded in a view state, standing in for a
  // face: scaling and constants work, glyph queries stay absent.
  void useRecordedConstants(uint16_t unitsPerEm, std::unordered_map<uint8_t, int32_t> constants);

  // Without a face every face query is absent and unitsPerEm is 0: such a
  // font cannot be scaled and must not be used.
  bool hasFace() const { return face_ != nullptr; }
  uint16_t unitsPerEm() const;
  // size / unitsPerEm, or 0 without a face.
  double scale(double fontSize) const;

  bool glyphIndex(uint32_t codePoint, uint16_t& glyph) const;
  bool glyphName(uint16_t glyph, std::string& name) const;
  bool glyphNameOfCharacter(uint32_t codePoint, std::string& name) const;

  bool mathConstant(uint8_t index, int32_t& value) const;
  const std::unordered_map<uint8_t, int32_t>& constants() const { return tables_.constants; }
  bool topAccentAttachment(const std::string& glyphName, int32_t& value) const;
  bool italicsCorrection(const std::string& glyphName, int32_t& value) const;

  std::vector<uint32_t> verticalVariants(uint16_t glyph) const;
  std::vector<uint32_t> horizontalVariants(uint16_t glyph) const;
  // Lengths scaled to the font size; empty without an assembly or a face.
  std::vector<GlyphPart> verticalAssemblyParts(uint32_t glyph, float fontSize) const;
  std::vector<GlyphPart> horizontalAssemblyParts(uint32_t glyph, float fontSize) const;

  // The seven tables, replaced as a whole by load().
  struct Tables {
    std::unordered_map<std::string, int32_t> topAccentAttachmentByName;
    std::unordered_map<uint8_t, int32_t> constants;
    std::unordered_map<std::string, int32_t> italicsCorrectionByName;
    std::unordered_map<uint16_t, std::vector<uint32_t>> verticalVariantsByGlyph;
    std::unordered_map<uint16_t, std::vector<uint32_t>> horizontalVariantsByGlyph;
    std::unordered_map<uint32_t, std::vector<GlyphPart>> verticalAssemblyByGlyph;
    std::unordered_map<uint32_t, std::vector<GlyphPart>> horizontalAssemblyByGlyph;
  };

private:
  std::vector<GlyphPart> scaledParts(const std::unordered_map<uint32_t, std::vector<GlyphPart>>& table, uint32_t glyph,
                                     float fontSize) const;

  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  Tables tables_;
  uint16_t recordedUnitsPerEm_ = 0;
};
