// Exports of a 200-character document of 20 lines (10 characters each),
// both run on the main thread and must stay far inside a frame:
// BM_DocumentToModel: TypesetScene::toModel (target 5 ms).
// BM_ViewStateExport: TypesetScene::exportViewState (target 5 ms); the
//   counter bytes is the size of one stream.
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::shared_ptr<HostlessTypesetScene> twentyLines()
{
    const std::string mathFont = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
    auto scene = createHostlessTypesetScene(installedEditorFontSet(mathFont));
    if (!scene)
        return scene;
    const std::u16string pattern = u"f(x)=2x+1, sin y\u2212ab ";
    std::vector<std::shared_ptr<SubPhrase>> rows;
    for (int i = 1; i < 20; ++i) {
        const std::u16string text = pattern.substr(size_t(i) % 8, 10);
        rows.push_back(SubPhrase::create(scene, TypesetScene::defaultAttribute(),
                                         {makeText(scene, text, TypesetScene::defaultAttribute())}));
    }
    scene->rootPile->insertRows(1, rows);
    scene->cursor()->insertString(pattern.substr(0, 10));
    return scene;
}

void BM_DocumentToModel(benchmark::State &state)
{
    auto scene = twentyLines();
    if (!scene) {
        state.SkipWithError("no math font");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->toModel());
}
BENCHMARK(BM_DocumentToModel)->Unit(benchmark::kMillisecond);

void BM_ViewStateExport(benchmark::State &state)
{
    auto scene = twentyLines();
    if (!scene) {
        state.SkipWithError("no math font");
        return;
    }
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!scene->exportViewState(out))
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_ViewStateExport)->Unit(benchmark::kMillisecond);

} // namespace
