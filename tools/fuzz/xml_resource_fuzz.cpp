// The XML resource files (alphabet descriptions, font metrics, symbol
// definitions, character mappings, symbol-to-font mappings) through the
// alphabet loader that reads them into the engine. The first input byte
// chooses which file the rest of the input is; the others are real files.
#include "FuzzSupport.h"
#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/engine/LaTeXEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Target : fontManager::AlphabetTarget {
  std::map<std::string, int> symbols;
  std::map<int32_t, std::string> toSymbol, toText, toFormula;
  void addSymbol(const std::string& name, int atomType) override { symbols[name] = atomType; }
  std::map<int32_t, std::string>& characterToSymbol() override { return toSymbol; }
  std::map<int32_t, std::string>& characterToText() override { return toText; }
  std::map<int32_t, std::string>& characterToFormula() override { return toFormula; }
};

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A package folder like an alphabet's, with the Greek alphabet's own files
// beside the ones each input replaces.
struct Package {
  fs::path folder;
  Package() {
    const std::string font = "/usr/share/fonts/truetype/croscore/Tinos-Regular.ttf";
    if (!LaTeXEngine::instance()->init(fuzzsupport::sourceFolder() + "/build-resources/latex", font, "", "", "")) {
      std::fprintf(stderr, "the engine did not start (run tools/dev.sh install first)\n");
      std::abort();
    }
    char pattern[] = "/tmp/tq-fuzz-alphabet-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    folder = pattern;
    // The Greek alphabet, its Roman metrics and symbol mappings renamed to the
    // files an input may replace.
    const fs::path greek = fs::path(fuzzsupport::sourceFolder()) / "build-resources" / "latex" / "greek";
    fs::create_directory(folder / "fonts");
    for (const auto& entry : fs::directory_iterator(greek / "fonts")) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".xml")
        fs::copy_file(entry.path(), folder / "fonts" / name);
      else
        fs::create_symlink(entry.path(), folder / "fonts" / name);
    }
    fs::rename(folder / "fonts" / "greek_rm.xml", folder / "fonts" / "metrics.xml");
    fs::rename(folder / "fonts" / "symbolmappings_greek.xml", folder / "fonts" / "symbolmappings.xml");
    fs::copy_file(greek / "symbols_greek.xml", folder / "symbols.xml");
    fs::copy_file(greek / "mappings_greek.xml", folder / "mappings.xml");
    std::string metrics;
    for (const char* face : {"metrics", "greek_bx", "greek_it", "greek_bi", "greek_ss", "greek_ssbx", "greek_ssi"})
      metrics += std::string("<Metrics include=\"fonts/") + face + ".xml\"/>";
    writeFile(folder / "language.xml",
              "<Alphabet><FontDescriptions>" + metrics +
                  "</FontDescriptions><TeXSymbols include=\"symbols.xml\"/>"
                  "<FormulaSettings include=\"mappings.xml\"/>"
                  "<SymbolMappings><Mapping include=\"fonts/symbolmappings.xml\"/></SymbolMappings></Alphabet>");
  }
  ~Package() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Package package;
  if (size < 1) return 0;
  static const char* const files[] = {"language.xml", "fonts/metrics.xml", "symbols.xml", "mappings.xml",
                                      "fonts/symbolmappings.xml"};
  const fs::path replaced = package.folder / files[data[0] % 5];
  const fs::path saved = package.folder / "saved";
  fs::copy_file(replaced, saved, fs::copy_options::overwrite_existing);
  writeFile(replaced, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  Target target;
  bool err = false;
  std::string message;
  fontManager::loadAlphabetXml(package.folder.string(), (package.folder / "language.xml").string(), target, err,
                               message);
  fs::rename(saved, replaced);
  return 0;
}
