/*
 * Keeps one process-wide function pointer, null until installed, through which base sizes are read
 * without the context's definition.
 */
#include "tex/core/fontManager/BaseSize.h"

namespace fontManager {

namespace {
BaseSizeReader& reader() {
    static BaseSizeReader r = nullptr;
    return r;
}
}  // namespace

void setBaseSizeReader(BaseSizeReader r) { reader() = r; }

float baseSizeOf(const tex::TeXContext* context) {
    if (!context || !reader()) return 1.0f;
    return reader()(context);
}

}  // namespace fontManager
