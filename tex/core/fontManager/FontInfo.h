#pragma once

#include "tex/core/fontManager/Char.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Font;
namespace tex {
class TeXContext;
}

namespace fontManager {

// TeX metrics of one registered font. Tables are flat arrays sorted by key and
// searched by binary search (metrics of the first 256 codes through an index,
// as layout asks for them for every character); lengths are in em of the font.
class FontInfo {
public:
    FontInfo(int32_t id, std::string glyphPath);

    int32_t fontId;
    std::shared_ptr<Font> font;
    std::string path;
    std::vector<int32_t> extensions;  // code, top, mid, rep, bot
    std::size_t extensionCount = 0;
    std::vector<int32_t> nextLarger;  // code, next code, next font id
    std::size_t nextLargerCount = 0;
    std::vector<float> metrics;  // code, width, height, depth, italic
    std::size_t metricCount = 0;
    // Record of each code below kIndexedCodes, kNoRecord when it has none; empty
    // when the table is too long to index.
    std::vector<uint16_t> metricIndex;
    static constexpr std::size_t kIndexedCodes = 256;
    static constexpr uint16_t kNoRecord = 0xFFFF;
    std::vector<float> kerns;  // left, right, kern
    std::size_t kernCount = 0;
    std::vector<uint16_t> ligatures;  // left, right, ligature
    std::size_t ligatureCount = 0;
    uint16_t skewChar = 0xFFFF;
    float xHeight = 0;
    float space = 0;
    float quad = 0;
    // How far the interword space may stretch; negative when not known.
    float stretch = -1;
    int32_t boldVersion;
    int32_t romanVersion;
    int32_t ssVersion;
    int32_t ttVersion;
    int32_t itVersion;
    // The smaller designs of this font for script and scriptscript sizes; -1: none,
    // the font itself is scaled down.
    int32_t scriptVersion = -1;
    int32_t scriptScriptVersion = -1;

    // Stores the info at its id in the font table, growing the table as needed.
    static void registerFont(std::shared_ptr<FontInfo> info);

    // Drawing font made from `path` at the context's base size on first success.
    std::shared_ptr<Font> getFont(const tex::TeXContext* context);

    // Width, height, depth, italic of `c`, or null.
    const float* findMetrics(uint16_t c) const;
    // Top, mid, rep, bot piece codes of `c`, or null.
    const int32_t* findExtension(uint16_t c) const;
    float getKern(uint16_t left, uint16_t right, float factor) const;
    std::shared_ptr<CharFont> getNextLarger(uint16_t c) const;
    // The same as a record {c, next code, next font id} without allocating, or null.
    const int32_t* findNextLarger(uint16_t c) const;
    std::shared_ptr<CharFont> getLigature(uint16_t left, uint16_t right) const;

    int32_t variantId(const std::string& name) const;
    void setVariants(const std::string& bold, const std::string& roman, const std::string& ss,
                     const std::string& tt, const std::string& it);
    // -1 stores the font's own id.
    void setBoldVersion(int32_t id);
    void setItVersion(int32_t id);
    void setRomanVersion(int32_t id);

    // The Times New Roman faces: each registers its name, then a record with the
    // face's compiled-in metrics over the given glyph file.
    static void loadTimesNewRoman(const std::string& path);
    static void loadTimesNewRomanBold(const std::string& path);
    static void loadTimesNewRomanItalic(const std::string& path);
    static void loadTimesNewRomanItalicBold(const std::string& path);

    // Replaces every table from record lists (the counts follow from the sizes).
    void setMetrics(std::vector<float> table);
    void setExtensions(std::vector<int32_t> table);
    void setNextLarger(std::vector<int32_t> table);
    void setKerns(std::vector<float> table);
    void setLigatures(std::vector<uint16_t> table);
};

// Font names; a font id is the index of the first occurrence of its name.
// Names are added through registerFontName only; the list may be cut back.
std::vector<std::string>& fontNameList();
void registerFontName(const std::string& name);
int fontIdByName(std::string_view name);

// Font records by id; entries may be empty.
std::vector<std::shared_ptr<FontInfo>>& fontTable();
// Empty for an id outside the table or an empty slot.
std::shared_ptr<FontInfo> fontInfoById(int id);
// The same without taking a share, for look-ups that do not keep the record.
FontInfo* fontInfoAt(int id);
std::shared_ptr<Font> fontById(int id, const tex::TeXContext* context);

}  // namespace fontManager
