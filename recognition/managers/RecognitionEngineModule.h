#pragma once

#include "recognition/common/RecognitionEngines.h"

#include <QString>

// The engines' module, loaded by the first call (from any thread) and kept
// until the process ends. It is looked for beside the executable, then in
// ../lib/tarvequillo, then where the build put it. Null when it cannot be
// loaded; `problem` then says why (the same answer on every later call).
const recognition::EngineFactory* recognitionEngines(QString* problem = nullptr);
