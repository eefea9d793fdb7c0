#pragma once

#include <string>

namespace Ovex {

// What the engine takes for granted about its model files.
struct FormulaModelConstants {
    int inputSide = 384;
    int hidden = 384;
    int vocabulary = 1200;
    int startId = 2;
    int endId = 2;
    int maxIds = 513;
};

// The exporter writes "model.json" beside the model files: the constants the
// model was trained for and the SHA-256 of each file. Returns what is wrong
// (a damaged file, a model made for other constants, an unreadable manifest),
// or the empty string when all agrees or there is no manifest.
std::string checkFormulaModelManifest(const std::string& encoderPath, const std::string& decoderPath,
                                      const std::string& tokenizerPath, const FormulaModelConstants& engine);

} // namespace Ovex
