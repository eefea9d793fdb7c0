/*
 * Sets up the four Times faces from metric tables built into the program: each public loader picks
 * a face and passes it, with the font path, to one helper that registers the name, creates the
 * FontInfo and fills it.
 */
#include "tex/core/fontManager/FontInfo.h"
#include "tex/fonts/metrics/TimesFaceData.h"

#include <memory>
#include <vector>

namespace fontManager {

namespace {

void loadTimesFace(const metrics::TimesFaceData& face, const std::string& path) {
    // Appended even when present: the id stays that of the first registration.
    registerFontName(face.name);
    const int id = fontIdByName(face.name);
    auto info = std::make_shared<FontInfo>(id, path);
    FontInfo::registerFont(info);
    info->xHeight = face.xHeight;
    info->quad = face.quad;
    info->space = face.space;
    // The metrics are copied into a vector, so the face table itself stays unchanged.
    info->setMetrics(std::vector<float>(face.metrics.begin(), face.metrics.end()));
}

}  // namespace

void FontInfo::loadTimesNewRoman(const std::string& path) { loadTimesFace(metrics::kTimesNewRoman, path); }
void FontInfo::loadTimesNewRomanBold(const std::string& path) { loadTimesFace(metrics::kTimesNewRomanBold, path); }
void FontInfo::loadTimesNewRomanItalic(const std::string& path) {
    loadTimesFace(metrics::kTimesNewRomanItalic, path);
}
void FontInfo::loadTimesNewRomanItalicBold(const std::string& path) {
    loadTimesFace(metrics::kTimesNewRomanItalicBold, path);
}

}  // namespace fontManager
