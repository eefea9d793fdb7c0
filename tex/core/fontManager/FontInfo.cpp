/*
 * Answers font queries in steps: a name gives an id through a hashed index, the id gives a record
 * through a bounds-checked table, and the record's flat tables are searched for a character or a
 * pair. The name list and the record table are shared by the whole program and are indexed by the
 * same id. The setters take tables that are already sorted by key, since nothing here sorts them,
 * and derive the record counts that the searches use. The drawing font is separate from the
 * metrics and is loaded only when first asked for.
 */
#include "tex/core/fontManager/FontInfo.h"

#include "tex/core/fontManager/BaseSize.h"
#include "tex/core/fontManager/FontFileLoader.h"
#include "tex/core/fontManager/FontRegistry.h"

#include <functional>
#include <unordered_map>
#include <utility>

namespace fontManager {

namespace {

// Binary search over flat records of `width` values; `cmp` compares the key with a record.
template <typename T, typename Cmp>
const T* findRecord(const std::vector<T>& table, std::size_t count, std::size_t width, Cmp cmp) {
    // The count is a field apart from the vector, so a table too short for it is treated as having
    // no match rather than read past its end.
    if (count == 0 || table.size() < count * width) return nullptr;
    // Signed bounds are needed because a key below the first record drives hi to -1, which would
    // wrap around in an unsigned type.
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(count) - 1;
    while (lo <= hi) {
        const std::ptrdiff_t mid = lo + (hi - lo) / 2;
        const T* rec = table.data() + mid * static_cast<std::ptrdiff_t>(width);
        const int order = cmp(rec);
        if (order < 0) {
            hi = mid - 1;
        } else if (order > 0) {
            lo = mid + 1;
        } else {
            return rec;
        }
    }
    return nullptr;
}

template <typename A, typename B>
int compare(A a, B b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Every variant starts as the font's own id, so asking for the bold or italic of a font without
// one gives the font itself.
FontInfo::FontInfo(int32_t id, std::string glyphPath)
    : fontId(id), path(std::move(glyphPath)), boldVersion(id), romanVersion(id), ssVersion(id), ttVersion(id),
      itVersion(id) {}

void FontInfo::registerFont(std::shared_ptr<FontInfo> info) {
    if (!info || info->fontId < 0) return;
    fontTablesChanged();
    auto& table = fontTable();
    // The id is read out here because the move below leaves info empty.
    const auto id = static_cast<std::size_t>(info->fontId);
    // Growing leaves empty slots: storing id 7 in a table of 3 makes it 8 long, with slots 3 to 6
    // null until their fonts register.
    if (id >= table.size()) table.resize(id + 1);
    table[id] = std::move(info);
}

std::shared_ptr<Font> FontInfo::getFont(const tex::TeXContext* context) {
    // A failed load leaves the field empty, so the next call tries again. After a success the size
    // stays fixed, even for a context with another base size.
    if (!font) font = loadFontFile(path, baseSizeOf(context));
    return font;
}

namespace {

const float* searchMetrics(const std::vector<float>& metrics, std::size_t count, uint16_t c) {
    // A float holds every 16-bit code exactly, so comparing codes as floats loses nothing.
    const float key = static_cast<float>(c);
    return findRecord(metrics, count, 5, [key](const float* r) { return compare(key, r[0]); });
}

}  // namespace

const float* FontInfo::findMetrics(uint16_t c) const {
    if (c < metricIndex.size()) {
        // The marker is a final answer that needs no search. Otherwise record 4, for example,
        // starts at value 20, and the result points at 21, past the code, where the width is.
        const uint16_t record = metricIndex[c];
        return record == kNoRecord ? nullptr : metrics.data() + std::size_t{record} * 5 + 1;
    }
    const float* rec = searchMetrics(metrics, metricCount, c);
    return rec ? rec + 1 : nullptr;
}

const int32_t* FontInfo::findExtension(uint16_t c) const {
    const int32_t key = c;
    const int32_t* rec =
        findRecord(extensions, extensionCount, 5, [key](const int32_t* r) { return compare(key, r[0]); });
    return rec ? rec + 1 : nullptr;
}

float FontInfo::getKern(uint16_t left, uint16_t right, float factor) const {
    const float l = left;
    const float r = right;
    // Records must be ordered by left code, then by right: (65, 86), (65, 87), (66, 10). The right
    // code decides only between records with equal left codes.
    const float* rec = findRecord(kerns, kernCount, 3, [l, r](const float* k) {
        const int byLeft = compare(l, k[0]);
        return byLeft != 0 ? byLeft : compare(r, k[1]);
    });
    return rec ? factor * rec[2] : 0.0f;
}

const int32_t* FontInfo::findNextLarger(uint16_t c) const {
    const int32_t key = c;
    // Unlike findMetrics and findExtension, this returns the whole record with the code still at
    // index 0. The pointer refers into the table and is valid only until the table is replaced.
    return findRecord(nextLarger, nextLargerCount, 3, [key](const int32_t* r) { return compare(key, r[0]); });
}

std::shared_ptr<CharFont> FontInfo::getNextLarger(uint16_t c) const {
    const int32_t* rec = findNextLarger(c);
    if (!rec) return nullptr;
    return std::make_shared<CharFont>(static_cast<uint16_t>(rec[1]), rec[2], rec[2]);
}

std::shared_ptr<CharFont> FontInfo::getLigature(uint16_t left, uint16_t right) const {
    const uint16_t* rec = findRecord(ligatures, ligatureCount, 3, [left, right](const uint16_t* g) {
        const int byLeft = compare(left, g[0]);
        return byLeft != 0 ? byLeft : compare(right, g[1]);
    });
    if (!rec) return nullptr;
    // Ligature records carry no font id, so the result stays in this font.
    return std::make_shared<CharFont>(rec[2], fontId, fontId);
}

int32_t FontInfo::variantId(const std::string& name) const {
    // The name is resolved now and not again later, so a variant font must have its name
    // registered before this call, or the font's own id is stored for good.
    const int id = fontIdByName(name);
    return id == -1 ? fontId : id;
}

void FontInfo::setVariants(const std::string& bold, const std::string& roman, const std::string& ss,
                           const std::string& tt, const std::string& it) {
    fontTablesChanged();
    boldVersion = variantId(bold);
    romanVersion = variantId(roman);
    ssVersion = variantId(ss);
    ttVersion = variantId(tt);
    itVersion = variantId(it);
}

void FontInfo::setBoldVersion(int32_t id) {
    // Any id other than -1 is stored as given, without checking that a record exists for it.
    fontTablesChanged();
    boldVersion = id == -1 ? fontId : id;
}
void FontInfo::setItVersion(int32_t id) {
    fontTablesChanged();
    itVersion = id == -1 ? fontId : id;
}
void FontInfo::setRomanVersion(int32_t id) {
    fontTablesChanged();
    romanVersion = id == -1 ? fontId : id;
}

void FontInfo::setMetrics(std::vector<float> table) {
    fontTablesChanged();
    metrics = std::move(table);
    // Integer division ignores an incomplete last record: 12 values count as 2 records.
    metricCount = metrics.size() / 5;
    // The old index must go before the early return below, or findMetrics would use its record
    // numbers on the new table.
    metricIndex.clear();
    // Record numbers have to fit in 16 bits and stay clear of the marker. With the index left
    // empty, findMetrics searches for every code.
    if (metricCount >= kNoRecord) return;
    // The index holds what the search finds, so both ways give the same record.
    metricIndex.resize(kIndexedCodes, kNoRecord);
    for (std::size_t c = 0; c < kIndexedCodes; ++c) {
        if (const float* rec = searchMetrics(metrics, metricCount, static_cast<uint16_t>(c)))
            metricIndex[c] = static_cast<uint16_t>((rec - metrics.data()) / 5);
    }
}

void FontInfo::setExtensions(std::vector<int32_t> table) {
    extensions = std::move(table);
    extensionCount = extensions.size() / 5;
}

void FontInfo::setNextLarger(std::vector<int32_t> table) {
    nextLarger = std::move(table);
    nextLargerCount = nextLarger.size() / 3;
}

void FontInfo::setKerns(std::vector<float> table) {
    kerns = std::move(table);
    kernCount = kerns.size() / 3;
}

void FontInfo::setLigatures(std::vector<uint16_t> table) {
    ligatures = std::move(table);
    ligatureCount = ligatures.size() / 3;
}

std::vector<std::string>& fontNameList() {
    static std::vector<std::string> names;
    return names;
}

namespace {

struct NameHash {
    using is_transparent = void;
    // Both std::string and string_view keys hash through string_view, so a lookup finds a stored
    // name without building a temporary string.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Name to id, for the lookups layout makes for many characters. It holds the
// first `size` names of the list; a list cut back (a failed load rolled back)
// has another size and the index is made again.
struct NameIndex {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::size_t size = 0;
};

NameIndex& syncedNameIndex() {
    static NameIndex index;
    const auto& names = fontNameList();
    // Only the length is compared, so a name overwritten in place would go unnoticed.
    if (index.size != names.size()) {
        index.ids.clear();
        // emplace keeps an existing entry, which makes the first occurrence win: for the names A,
        // B, A, the id of A is 0.
        for (std::size_t i = 0; i < names.size(); ++i) index.ids.emplace(names[i], static_cast<int>(i));
        index.size = names.size();
    }
    return index;
}

}  // namespace

void registerFontName(const std::string& name) {
    fontTablesChanged();
    // The index is synced before the name is added. If the list had been cut from 40 names to 38,
    // adding one first and then recording size 39 would hide the cut and keep stale ids.
    auto& index = syncedNameIndex();
    auto& names = fontNameList();
    names.push_back(name);
    // A repeated name still takes a place in the list, but its id remains that of the first
    // occurrence.
    index.ids.emplace(name, static_cast<int>(names.size() - 1));
    index.size = names.size();
}

int fontIdByName(std::string_view name) {
    const auto& ids = syncedNameIndex().ids;
    const auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
}

namespace {

// Initialised before any code runs, so reading it needs no guard: layout asks
// for font records thousands of times per formula.
constinit std::vector<std::shared_ptr<FontInfo>> fontRecords;

}  // namespace

std::vector<std::shared_ptr<FontInfo>>& fontTable() { return fontRecords; }

std::shared_ptr<FontInfo> fontInfoById(int id) {
    const auto& table = fontRecords;
    if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(id)];
}

FontInfo* fontInfoAt(int id) {
    const auto& table = fontRecords;
    if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return nullptr;
    // The caller gets no ownership, so the pointer must not be kept across a registration that may
    // replace this slot.
    return table[static_cast<std::size_t>(id)].get();
}

std::shared_ptr<Font> fontById(int id, const tex::TeXContext* context) {
    auto info = fontInfoAt(id);
    // This may read the glyph file, as getFont loads on first use. The result is null both for an
    // unknown id and for a failed load.
    return info ? info->getFont(context) : nullptr;
}

}  // namespace fontManager
