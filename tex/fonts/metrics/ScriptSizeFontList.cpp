#include "tex/fonts/metrics/BuiltinFontData.h"

namespace fontManager::metrics {

const std::array<ScriptSizeFont, kScriptSizeFontCount>& scriptSizeFonts() {
    static constexpr std::array<ScriptSizeFont, kScriptSizeFontCount> list{{
        {"cmr10", 1, &kCmr7},
        {"cmmi10", 1, &kCmmi7, "cmmi10_unchanged"},
        {"cmsy10", 1, &kCmsy7},
        {"cmr10", 2, &kCmr5},
        {"cmmi10", 2, &kCmmi5, "cmmi10_unchanged"},
        {"cmsy10", 2, &kCmsy5},
    }};
    return list;
}

}  // namespace fontManager::metrics
