// Scene creation reads the math font's MATH tables and builds the font set;
// together they must stay well under 150 ms. A line's layout is redone on
// every keystroke and must reuse the shared font collection.
#include "editor/view/AttributeString.h"
#include "editor/view/CharacterClass.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/TypographySettings.h"

#include "gfx/FontManager.h"

#include <benchmark/benchmark.h>

namespace {

const std::string kMathFont = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";

std::string timesFile(gfx::FontStyle style) {
  auto tf = gfx::FontManager::instance().matchFamilyStyle("Times New Roman", style);
  return tf ? tf->filePath() : std::string();
}

EditorFontSet fontSet() {
  return EditorFontSet(timesFile(gfx::FontStyle::normal()), timesFile(gfx::FontStyle::italic()),
                       timesFile(gfx::FontStyle::normal()), kMathFont);
}

void BM_MathFontTablesLoad(benchmark::State& state) {
  for (auto _ : state) {
    MathFontTables tables;
    benchmark::DoNotOptimize(tables.load(kMathFont));
  }
}
BENCHMARK(BM_MathFontTablesLoad)->Unit(benchmark::kMillisecond);

// What scene creation does with fonts: the set, then the scene's math font.
void BM_SceneFontCreation(benchmark::State& state) {
  for (auto _ : state) {
    EditorFontSet set = fontSet();
    auto math = SceneMathFont::create(set.mathFontPath());
    if (!math)
      state.SkipWithError("no math font: run tools/setup/install.sh");
    benchmark::DoNotOptimize(math);
  }
}
BENCHMARK(BM_SceneFontCreation)->Unit(benchmark::kMillisecond);

// A 200-character line of letters, digits and operators, each character with
// the font of its class, built as a Text's layout is.
void BM_AttributeStringBuild200(benchmark::State& state) {
  const EditorFontSet set = fontSet();
  const TypographySettings typography;
  const std::u16string pattern = u"f(x)=2x+1 ";
  for (auto _ : state) {
    AttributeString line;
    for (int i = 0; i < 200; ++i) {
      const char16_t c = pattern[size_t(i) % pattern.size()];
      TextAttribute a;
      a.font = set.fontForClass(c == u' ' ? 2 : characterClass(c));
      a.hasFont = true;
      a.setSizeInfo(SizeInfo{});
      line.append(std::u16string(1, c), a);
    }
    line.build(typography);
    benchmark::DoNotOptimize(line.width());
  }
}
BENCHMARK(BM_AttributeStringBuild200)->Unit(benchmark::kMillisecond);

}  // namespace
