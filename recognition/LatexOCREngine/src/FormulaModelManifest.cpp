#include "recognition/LatexOCREngine/src/FormulaModelManifest.h"

#include "recognition/LatexOCREngine/src/Sha256.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace Ovex {

namespace {

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

std::string checkFormulaModelManifest(const std::string& encoderPath, const std::string& decoderPath,
                                      const std::string& tokenizerPath, const FormulaModelConstants& engine) {
    const std::filesystem::path manifest = std::filesystem::path(encoderPath).parent_path() / "model.json";
    std::error_code ec;
    if (!std::filesystem::exists(manifest, ec))
        return {};
    std::ifstream in(manifest, std::ios::binary);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        return "formula model manifest " + manifest.string() + " cannot be parsed: " + e.what();
    }
    if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_object())
        return "formula model manifest " + manifest.string() + " lists no files";
    const std::pair<const char*, int> constants[] = {
        {"input_side", engine.inputSide}, {"hidden", engine.hidden}, {"vocabulary", engine.vocabulary},
        {"start_id", engine.startId},     {"end_id", engine.endId},  {"max_ids", engine.maxIds},
    };
    for (const auto& [key, value] : constants) {
        if (!doc.contains(key) || !doc[key].is_number_integer() || doc[key].get<long long>() != value)
            return "formula model " + manifest.string() + " was made for another engine: its " + key +
                   " is not " + std::to_string(value);
    }
    for (const std::string& path : {encoderPath, decoderPath, tokenizerPath}) {
        const std::string name = fileName(path);
        if (!doc["files"].contains(name) || !doc["files"][name].is_string())
            return "formula model manifest " + manifest.string() + " has no digest of " + name;
        const std::string digest = sha256OfFile(path);
        if (digest.empty())
            return "formula model file " + path + " cannot be read";
        if (digest != doc["files"][name].get<std::string>())
            return "formula model file " + path + " is damaged: its SHA-256 differs from " + manifest.string();
    }
    return {};
}

} // namespace Ovex
