/*
 * Lists which smaller design stands in for a 10pt font at each script level, with one row per base
 * and level. A design that serves both levels has two rows pointing at the same record.
 */
#include "tex/fonts/metrics/BuiltinFontData.h"

namespace fontManager::metrics {

const std::array<ScriptSizeFont, kScriptSizeFontCount>& scriptSizeFonts() {
    // Rows without a fourth value get a null subset. Too few rows would still compile and leave
    // null data pointers at the end.
    static constexpr std::array<ScriptSizeFont, kScriptSizeFontCount> list{{
        {"cmr10", 1, &kCmr7},
        {"cmmi10", 1, &kCmmi7, "cmmi10_unchanged"},
        {"cmsy10", 1, &kCmsy7},
        {"cmr10", 2, &kCmr5},
        {"cmmi10", 2, &kCmmi5, "cmmi10_unchanged"},
        {"cmsy10", 2, &kCmsy5},
        // The math alphabets' designs, as pdflatex sets them in scripts.
        {"cmbx10", 1, &kCmbx7},
        {"cmbx10", 2, &kCmbx5},
        {"cmti10", 1, &kCmti7, "cmti10_unchanged"},
        {"cmti10", 2, &kCmti7, "cmti10_unchanged"},
        {"cmss10", 1, &kCmss8},
        {"cmss10", 2, &kCmss8},
        {"cmtt10", 1, &kCmtt8},
        {"cmtt10", 2, &kCmtt8},
        {"cmmib10", 1, &kCmmib7, "cmmib10_unchanged"},
        {"cmmib10", 2, &kCmmib5, "cmmib10_unchanged"},
        {"cmbsy10", 1, &kCmbsy7},
        {"cmbsy10", 2, &kCmbsy5},
    }};
    return list;
}

}  // namespace fontManager::metrics
