#include "tex/core/fontManager/DefaultTeXFont.h"

#include "tex/core/fontManager/BaseSize.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/fonts/StartupTables.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace fontManager {

namespace {

float& defaultSizeValue() {
    static float value = -1.0f;
    return value;
}

float& magnificationValue() {
    static float value = 0.0f;
    return value;
}

}  // namespace

TeXFont::~TeXFont() = default;

void TeXFont::getNamedChar(Char& out, const std::string& symbolName, int8_t style, bool& err,
                           std::string& msg) const {
    getChar(out, symbolName, style, err);
    if (err && msg.empty()) msg = "No glyph for the symbol '" + symbolName + "' in the current fonts";
}

DefaultTeXFont::DefaultTeXFont(tex::TeXContext* ctx, float textSize) : context(ctx), size(textSize) {}

float DefaultTeXFont::styleFactor(int8_t style) {
    if (style < 2) return 1.0f;
    if (style < 4) return generalSetting(GeneralSettings::TextFactor);
    if (style < 6) return generalSetting(GeneralSettings::ScriptFactor);
    return generalSetting(GeneralSettings::ScriptScriptFactor);
}

void DefaultTeXFont::setSizeFactors(float base, float text, float script, float scriptScript) {
    // A zero or non-finite size would make every length infinite or NaN: ignore the declaration.
    if (base == 0 || !std::isfinite(base) || !std::isfinite(text) || !std::isfinite(script) ||
        !std::isfinite(scriptScript)) {
        return;
    }
    auto& settings = generalSettings();
    settings["scriptfactor"] = std::fabs(script / base);
    settings["scriptscriptfactor"] = std::fabs(scriptScript / base);
    settings["textfactor"] = std::fabs(text / base);
    defaultSizeValue() = std::fabs(base);
}

float DefaultTeXFont::setMagnification(float value) {
    if (!std::isfinite(value)) return magnificationValue();
    magnificationValue() = value / 1000.0f;
    return magnificationValue();
}

float DefaultTeXFont::magnification() { return magnificationValue(); }

float DefaultTeXFont::defaultSize() { return defaultSizeValue(); }

float& DefaultTeXFont::defaultSizeSetting() { return defaultSizeValue(); }

float& DefaultTeXFont::magnificationSetting() { return magnificationValue(); }

namespace {

// 0 for text and display styles, 1 for script, 2 for scriptscript.
int sizeLevel(int8_t style) { return style < 4 ? 0 : (style < 6 ? 1 : 2); }

}  // namespace

int DefaultTeXFont::sizedFontId(int id, int8_t style, const uint16_t* c) {
    const int level = sizeLevel(style);
    if (level == 0) return id;
    const auto info = fontInfoAt(id);
    if (!info) return id;
    const int smaller = level == 1 ? info->scriptVersion : info->scriptScriptVersion;
    const auto small = smaller >= 0 ? fontInfoAt(smaller) : nullptr;
    // A character the smaller design lacks keeps the scaled 10pt glyph.
    if (!small || (c && !small->findMetrics(*c))) return id;
    return smaller;
}

namespace {

// The font parameters layout asks for, in the order of kParameterNames.
constexpr const char* kParameterNames[] = {
    "axisheight", "bigopspacing1", "bigopspacing2", "bigopspacing3", "bigopspacing4", "bigopspacing5",
    "defaultrulethickness", "denom1", "denom2", "delim1", "delim2", "num1", "num2", "num3", "sub1", "sub2",
    "subdrop", "sup1", "sup2", "sup3", "supdrop"};
constexpr std::size_t kParameterCount = std::size(kParameterNames);

// The index of a parameter name, found when compiling.
consteval int parameterIndex(std::string_view name) {
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        if (name == kParameterNames[i]) return static_cast<int>(i);
    }
    throw "not a font parameter";
}

// Each parameter at each size level, read once from the constant tables: the
// level's own value, else the text size's; absent from both, none.
struct ParameterValue {
    float value = 0;
    bool present = false;
};
using ParameterLevels = std::array<std::array<ParameterValue, kParameterCount>, 3>;

const ParameterLevels& parameterValues() {
    static const ParameterLevels levels = [] {
        ParameterLevels out{};
        for (int level = 0; level < 3; ++level) {
            const auto& sized = tex::scriptFontParameterTable(level);
            const auto& table = tex::fontParameterTable();
            for (std::size_t i = 0; i < kParameterCount; ++i) {
                auto it = sized.find(kParameterNames[i]);
                if (it == sized.end()) {
                    it = table.find(kParameterNames[i]);
                    if (it == table.end()) continue;
                }
                out[static_cast<std::size_t>(level)][i] = {it->second, true};
            }
        }
        return out;
    }();
    return levels;
}


// Chars of one character, font and size share their code and metrics: layout
// asks for the same few characters over and over. The key holds the metrics
// themselves (bit for bit), so a shared record always equals a fresh one.
struct SharedCharKey {
    uint16_t c;
    int32_t fontId;
    bool measured;
    std::array<uint32_t, 5> metrics;

    bool operator==(const SharedCharKey&) const = default;
};

struct SharedCharKeyHash {
    std::size_t operator()(const SharedCharKey& k) const {
        std::size_t h = (std::size_t{k.c} << 32) ^ static_cast<std::uint32_t>(k.fontId) ^ (k.measured ? 1u << 31 : 0u);
        for (const uint32_t m : k.metrics) h = h * 0x9E3779B97F4A7C15ull ^ m;
        return h;
    }
};

// Past this many records the table starts again; Chars already made keep theirs.
constexpr std::size_t kMaxSharedChars = 4096;

const std::shared_ptr<Char::CharAndMetrics>& sharedChar(uint16_t c, int32_t id, const Metrics* m) {
    thread_local std::unordered_map<SharedCharKey, std::shared_ptr<Char::CharAndMetrics>, SharedCharKeyHash> table;
    SharedCharKey key{c, id, m != nullptr, {}};
    if (m) {
        key.metrics = {std::bit_cast<uint32_t>(m->width), std::bit_cast<uint32_t>(m->height),
                       std::bit_cast<uint32_t>(m->depth), std::bit_cast<uint32_t>(m->italic),
                       std::bit_cast<uint32_t>(m->size)};
    }
    if (const auto it = table.find(key); it != table.end()) return it->second;
    if (table.size() >= kMaxSharedChars) table.clear();
    auto both = std::make_shared<Char::CharAndMetrics>(Char::CharAndMetrics{CharFont(c, id, id), m ? *m : Metrics{}, m != nullptr});
    return table.emplace(key, std::move(both)).first->second;
}

}  // namespace

float DefaultTeXFont::parameter(int index, int8_t style, const tex::TeXContext* ctx) const {
    const auto& p = parameterValues()[static_cast<std::size_t>(sizeLevel(style))][static_cast<std::size_t>(index)];
    if (!p.present) return 0.0f;
    return styleFactor(style) * p.value * baseSizeOf(ctx);
}

float DefaultTeXFont::getScaleFactor() const { return scaleFactor; }

float DefaultTeXFont::getAxisHeight(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("axisheight"), s, c); }
float DefaultTeXFont::getBigOpSpacing1(int8_t s, const tex::TeXContext* c) const {
    return parameter(parameterIndex("bigopspacing1"), s, c);
}
float DefaultTeXFont::getBigOpSpacing2(int8_t s, const tex::TeXContext* c) const {
    return parameter(parameterIndex("bigopspacing2"), s, c);
}
float DefaultTeXFont::getBigOpSpacing3(int8_t s, const tex::TeXContext* c) const {
    return parameter(parameterIndex("bigopspacing3"), s, c);
}
float DefaultTeXFont::getBigOpSpacing4(int8_t s, const tex::TeXContext* c) const {
    return parameter(parameterIndex("bigopspacing4"), s, c);
}
float DefaultTeXFont::getBigOpSpacing5(int8_t s, const tex::TeXContext* c) const {
    return parameter(parameterIndex("bigopspacing5"), s, c);
}
float DefaultTeXFont::getDefaultRuleThickness(int8_t s, const tex::TeXContext* c) const {
    return parameter(parameterIndex("defaultrulethickness"), s, c);
}
float DefaultTeXFont::getDenom1(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("denom1"), s, c); }
float DefaultTeXFont::getDenom2(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("denom2"), s, c); }
float DefaultTeXFont::getDelim1(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("delim1"), s, c); }
float DefaultTeXFont::getDelim2(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("delim2"), s, c); }
float DefaultTeXFont::getNum1(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("num1"), s, c); }
float DefaultTeXFont::getNum2(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("num2"), s, c); }
float DefaultTeXFont::getNum3(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("num3"), s, c); }
float DefaultTeXFont::getSub1(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("sub1"), s, c); }
float DefaultTeXFont::getSub2(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("sub2"), s, c); }
float DefaultTeXFont::getSubDrop(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("subdrop"), s, c); }
float DefaultTeXFont::getSup1(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("sup1"), s, c); }
float DefaultTeXFont::getSup2(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("sup2"), s, c); }
float DefaultTeXFont::getSup3(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("sup3"), s, c); }
float DefaultTeXFont::getSupDrop(int8_t s, const tex::TeXContext* c) const { return parameter(parameterIndex("supdrop"), s, c); }

int DefaultTeXFont::getMuFontId() const { return static_cast<int>(generalSetting(GeneralSettings::MuFontId)); }

float DefaultTeXFont::getQuad(int8_t style, int fontId, const tex::TeXContext* c) const {
    const auto info = fontInfoAt(sizedFontId(fontId, style, nullptr));
    return info ? styleFactor(style) * baseSizeOf(c) * info->quad : 0.0f;
}

float DefaultTeXFont::getXHeight(int8_t style, int fontId, const tex::TeXContext* c) const {
    const auto info = fontInfoAt(sizedFontId(fontId, style, nullptr));
    return info ? styleFactor(style) * baseSizeOf(c) * info->xHeight : 0.0f;
}

float DefaultTeXFont::getSpace(int8_t style) const {
    // A script's space is its own design's (cmr7's is wider than 0.7 of cmr10's).
    const auto info = fontInfoAt(sizedFontId(static_cast<int>(generalSetting(GeneralSettings::SpaceFontId)), style, nullptr));
    return info ? styleFactor(style) * baseSizeOf(context) * info->space : 0.0f;
}

float DefaultTeXFont::getTextSpace(int8_t style) const {
    const auto info = fontInfoAt(textFaceId(style));
    return info ? styleFactor(style) * baseSizeOf(context) * info->space : 0.0f;
}

float DefaultTeXFont::getTextStretch(int8_t style) const {
    const auto info = fontInfoAt(textFaceId(style));
    if (!info || info->stretch < 0)
        return -1;
    return styleFactor(style) * baseSizeOf(context) * info->stretch;
}

int DefaultTeXFont::textFaceId(int8_t style) const {
    int id = static_cast<int>(generalSetting(GeneralSettings::SpaceFontId));
    auto info = fontInfoAt(id);
    // The face as getChar finds it, in the same order.
    const auto follow = [&](bool on, int32_t FontInfo::*version) {
        if (!on || !info)
            return;
        id = (*info).*version;
        info = fontInfoAt(id);
    };
    follow(bold, &FontInfo::boldVersion);
    follow(roman, &FontInfo::romanVersion);
    follow(ss, &FontInfo::ssVersion);
    follow(tt, &FontInfo::ttVersion);
    follow(it, &FontInfo::itVersion);
    return sizedFontId(id, style, nullptr);
}

float DefaultTeXFont::getEm(int8_t style, const tex::TeXContext* c) const { return styleFactor(style) * baseSizeOf(c); }

float DefaultTeXFont::getSize() const { return size; }

bool DefaultTeXFont::hasSpace(int fontId) const {
    const auto info = fontInfoAt(fontId);
    return info && info->space > 1e-7f;
}

std::shared_ptr<TeXFont> DefaultTeXFont::copy() const { return std::make_shared<DefaultTeXFont>(*this); }

namespace {

// The last record measured for a character, font and scale, found by one
// index: the shared table above hashes the metrics, which must be worked out
// first. Any change to the font tables starts it afresh.
struct MeasuredEntry {
    uint64_t version = 0;
    uint32_t scale = 0;
    uint32_t factor = 0;
    int32_t fontId = -1;
    uint16_t c = 0;
    std::shared_ptr<Char::CharAndMetrics> record;
};

constexpr std::size_t kMeasuredSlots = 1024;

MeasuredEntry& measuredSlot(uint16_t c, int32_t fontId, uint32_t scale, uint32_t factor) {
    thread_local std::array<MeasuredEntry, kMeasuredSlots> slots;
    uint32_t h = c * 0x9E3779B1u ^ static_cast<uint32_t>(fontId) * 0x85EBCA6Bu ^ scale ^ factor * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return slots[h % kMeasuredSlots];
}

}  // namespace

const std::shared_ptr<Char::CharAndMetrics>& DefaultTeXFont::measuredChar(uint16_t c, int32_t fontId,
                                                                        float factor) const {
    const float scale = baseSizeOf(context) * factor;
    const uint64_t version = fontTablesVersion();
    const auto scaleBits = std::bit_cast<uint32_t>(scale);
    const auto factorBits = std::bit_cast<uint32_t>(factor);
    auto& slot = measuredSlot(c, fontId, scaleBits, factorBits);
    if (slot.record && slot.version == version && slot.c == c && slot.fontId == fontId && slot.scale == scaleBits &&
        slot.factor == factorBits) {
        return slot.record;
    }
    slot.record = measuredUncached(c, fontId, factor, scale);
    slot.version = version;
    slot.c = c;
    slot.fontId = fontId;
    slot.scale = scaleBits;
    slot.factor = factorBits;
    return slot.record;
}

const std::shared_ptr<Char::CharAndMetrics>& DefaultTeXFont::measuredUncached(uint16_t c, int32_t fontId, float factor,
                                                                            float scale) {
    const auto info = fontInfoAt(fontId);
    const float* m = info ? info->findMetrics(c) : nullptr;
    if (!m) return sharedChar(c, fontId, nullptr);
    Metrics metrics;
    metrics.width = m[0] * scale;
    metrics.height = m[1] * scale;
    metrics.depth = m[2] * scale;
    metrics.italic = m[3] * scale;
    metrics.size = factor;
    return sharedChar(c, fontId, &metrics);
}

void DefaultTeXFont::getChar(Char& out, const std::string& symbolName, int8_t style, bool& err) const {
    const auto& map = symbolFontMap();
    const auto it = map.find(symbolName);
    if (it == map.end()) {
        err = true;
        out = Char();
        return;
    }
    getChar(out, it->second, style);
}

namespace {

// The glyph files number TeX's position 10 (Omega in the text fonts) 171 or
// 173 (tools/fontprep/fontcodes.py): cmr10, cmbx10, cmmi10 and cmsy10 one
// way, cmss10, cmti10, cmtt10, cmmib10 and cmbsy10 the other. A code of one
// font moves to the other numbering in a variant that lacks it.
uint16_t codeInVariant(uint16_t c, const FontInfo* variant) {
    constexpr uint16_t kPositionTenA = 171, kPositionTenB = 173;
    if ((c != kPositionTenA && c != kPositionTenB) || !variant || variant->findMetrics(c))
        return c;
    const uint16_t other = c == kPositionTenA ? kPositionTenB : kPositionTenA;
    return variant->findMetrics(other) ? other : c;
}

// The name of font `id`; empty for none.
std::string_view fontNameOf(int32_t id) {
    const auto& names = fontNameList();
    return id >= 0 && static_cast<std::size_t>(id) < names.size()
               ? std::string_view(names[static_cast<std::size_t>(id)])
               : std::string_view();
}

// The text italic fonts hold the pound sign where the others hold the
// dollar: a variant step out of them (\textbf makes a symbol bold and roman)
// or into them (\textit) would change the character.
bool holdsSterlingAtDollar(int32_t id) {
    const std::string_view name = fontNameOf(id);
    return name == "cmti10" || name == "cmti10_unchanged" || name == "cmbxti10" || name == "cmti7";
}

} // namespace

void DefaultTeXFont::getChar(Char& out, const CharFont& cf, int8_t style) const {
    const float f = styleFactor(style);
    int id = bold ? cf.boldFontId : cf.fontId;
    auto info = fontInfoAt(id);
    // Each step starts from the font the previous one chose.
    constexpr uint16_t kDollar = 36;
    const bool atDollar = cf.c == kDollar;
    const bool sterling = atDollar && holdsSterlingAtDollar(id);
    // A dollar kept out of an italic font: the italic face it would have had.
    int32_t italicFace = -1;
    const auto follow = [&](int32_t FontInfo::*version) {
        if (!info) return;
        const int32_t to = (*info).*version;
        if (atDollar && sterling != holdsSterlingAtDollar(to)) {
            if (!sterling)
                italicFace = to;
            return;
        }
        id = to;
        info = fontInfoAt(id);
    };
    if (bold && cf.fontId == cf.boldFontId) follow(&FontInfo::boldVersion);
    if (roman) follow(&FontInfo::romanVersion);
    if (ss) follow(&FontInfo::ssVersion);
    if (tt) follow(&FontInfo::ttVersion);
    if (it) follow(&FontInfo::itVersion);
    const uint16_t c = codeInVariant(cf.c, info);
    const int sized = sizedFontId(id, style, &c);
    if (sized != id) {
        id = sized;
        info = fontInfoAt(id);
    }
    std::shared_ptr<Font> font = info ? info->getFont(context) : nullptr;
    out = Char(std::move(font), measuredChar(c, id, f * scaleFactor));
    if (italicFace >= 0 && out.metrics) {
        // pdflatex's italic dollar has the italic figures' width and italic
        // correction; the upright one is drawn in that box.
        uint16_t zero = '0';
        const auto& figure = measuredChar(zero, sizedFontId(italicFace, style, &zero), f * scaleFactor);
        if (figure->measured) {
            auto widened = std::make_shared<Metrics>(*out.metrics);
            widened->width = figure->metrics.width;
            widened->italic = figure->metrics.italic;
            out.metrics = std::move(widened);
        }
    }
}

void DefaultTeXFont::getChar(Char& out, uint16_t c, const std::string& textStyle, int8_t style, bool& err,
                             std::string& msg) const {
    const auto& table = textStyleTable();
    const auto found = table.find(textStyle);
    if (found == table.end()) {
        err = true;
        out = Char();
        return;
    }
    using E = TextStyleMapping::Entry;
    int index;
    uint16_t offset;
    if (c >= '0' && c <= '9') {
        index = E::Digits;
        offset = static_cast<uint16_t>(c - '0');
    } else if (c >= 'a' && c <= 'z') {
        index = E::Small;
        offset = static_cast<uint16_t>(c - 'a');
    } else if (c >= 'A' && c <= 'Z') {
        index = E::Capitals;
        offset = static_cast<uint16_t>(c - 'A');
    } else {
        index = E::Other;
        offset = c;
    }
    const auto& entry = found->second.entries[static_cast<std::size_t>(index)];
    if (!entry) {
        // The default style lacking the class too would send us back here.
        if (textStyle == defaultStyleFor(c)) {
            err = true;
            out = Char();
            return;
        }
        getDefaultChar(out, c, style, err, msg);
        return;
    }
    const auto code = static_cast<uint16_t>(entry->c + offset);
    getChar(out, CharFont(code, entry->fontId, entry->fontId), style);
}

namespace {

// The signs that the roman, bold, italic and sans text fonts hold at their
// ASCII positions; the others there are quotes, dashes, accents and the
// inverted marks (60 is an inverted exclamation mark, 124 an em dash).
bool textFontsHoldAsItself(uint16_t c) {
    constexpr std::string_view kSigns = "!%&()*+,-./:;=?@[]";
    return (c >= '0' && c <= '9') || kSigns.find(static_cast<char>(c)) != std::string_view::npos;
}

// The typewriter fonts hold every printable ASCII character as itself.
bool isTypewriterFace(int32_t id) { return fontNameOf(id).starts_with("cmtt"); }

// TeX's own fonts; a symbol that another face draws (the Times look) keeps
// that face's glyph.
bool isComputerModern(int32_t id) { return fontNameOf(id).starts_with("cm"); }

} // namespace

bool DefaultTeXFont::getTextChar(Char& out, uint16_t c, int8_t style, int32_t namedFontId) const {
    constexpr uint16_t kFirstPrintable = 33, kLastPrintable = 126;
    if (c < kFirstPrintable || c > kLastPrintable || c == '$' || (namedFontId >= 0 && !isComputerModern(namedFontId)))
        return false;
    const int roman = fontIdByName("cmr10");
    if (roman < 0)
        return false;
    // Roman's position, whose variants give the face's: text takes its signs
    // from the face, as TeX's text fonts carry their own.
    Char g;
    getChar(g, CharFont(c, roman, roman), style);
    if (!g.metrics || (!textFontsHoldAsItself(c) && !isTypewriterFace(g.fontId)))
        return false;
    out = std::move(g);
    return true;
}

const std::string& DefaultTeXFont::defaultStyleFor(uint16_t c) {
    static const std::string none;
    const auto& names = defaultTextStyles();
    if (c >= '0' && c <= '9') return names[0];
    if (c >= 'a' && c <= 'z') return names[2];
    if (c >= 'A' && c <= 'Z') return names[1];
    return none;
}

void DefaultTeXFont::getDefaultChar(Char& out, uint16_t c, int8_t style, bool& err, std::string& msg) const {
    getChar(out, c, defaultStyleFor(c), style, err, msg);
}

void DefaultTeXFont::getExtension(Extension& out, const Char& ch, int8_t style) const {
    const auto info = fontInfoAt(ch.fontId);
    const int32_t* rec = info ? info->findExtension(ch.c) : nullptr;
    if (!rec) {
        out = Extension();
        return;
    }
    const float f = styleFactor(style);
    const auto piece = [&](int32_t code) -> std::shared_ptr<Char> {
        if (code == -1) return nullptr;
        const auto c = static_cast<uint16_t>(code);
        return std::make_shared<Char>(ch.font, measuredChar(c, ch.fontId, f));
    };
    out = Extension(piece(rec[0]), piece(rec[1]), piece(rec[2]), piece(rec[3]));
}

float DefaultTeXFont::getKern(const CharFont& left, const CharFont& right, int8_t style) const {
    if (left.fontId != right.fontId) return 0.0f;
    const auto info = fontInfoAt(left.fontId);
    if (!info) return 0.0f;
    return info->getKern(left.c, right.c, styleFactor(style) * baseSizeOf(context));
}

float DefaultTeXFont::getSkew(const CharFont& cf, int8_t style) const {
    const auto info = fontInfoAt(cf.fontId);
    if (!info) return 0.0f;
    return getKern(cf, CharFont(info->skewChar, cf.fontId, cf.fontId), style);
}

std::shared_ptr<CharFont> DefaultTeXFont::getLigature(const CharFont& left, const CharFont& right) const {
    if (left.fontId != right.fontId) return nullptr;
    const auto info = fontInfoAt(left.fontId);
    return info ? info->getLigature(left.c, right.c) : nullptr;
}

void DefaultTeXFont::getNextLarger(Char& out, const Char& ch, int8_t style) const {
    const auto info = fontInfoAt(ch.fontId);
    const int32_t* next = info ? info->findNextLarger(ch.c) : nullptr;
    if (!next) {
        out = Char();
        return;
    }
    const auto nextCode = static_cast<uint16_t>(next[1]);
    const int32_t nextId = next[2];
    const auto nextInfo = fontInfoAt(nextId);
    std::shared_ptr<Font> font = nextInfo ? nextInfo->getFont(context) : nullptr;
    out = Char(std::move(font), measuredChar(nextCode, nextId, styleFactor(style)));
}

bool DefaultTeXFont::hasNextLarger(const CharFont& cf) const {
    const auto info = fontInfoAt(cf.fontId);
    return info && info->findNextLarger(cf.c) != nullptr;
}

bool DefaultTeXFont::isExtensionChar(const CharFont& cf) const {
    const auto info = fontInfoAt(cf.fontId);
    return info && info->findExtension(cf.c) != nullptr;
}

}  // namespace fontManager
