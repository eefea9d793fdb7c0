// The conversion route's writers on a document of some 200 constructs
// (target: 10 ms each), and the LaTeX parse route on 20,000 pasted
// characters (target: 1 s).
#include <benchmark/benchmark.h>

#include "ConstructSamples.h"
#include "NativeFixtures.h"
#include "tools/servicehost/ConversionRoutes.h"
#include "tools/servicehost/LatexParseRequest.h"
#include "tools/servicehost/NativeFormulaWriter.h"

namespace {

using namespace fixtures;

// Every construct kind, four times over, between short texts: 240 constructs.
const View &largeDocument()
{
    // Built on the first call and shared by the benchmarks. Each sample adds itself and a short
    // text, so the 240 constructs make 1 + 2 * 240 = 481 children, and no two constructs touch.
    static const View doc = [] {
        std::vector<View> children{text("a")};
        for (int round = 0; round < 4; ++round) {
            for (const ConstructSample &s : constructSamples()) {
                children.push_back(NativeData::packed(*s.message));
                children.push_back(text("+x"));
            }
        }
        return document({children});
    }();
    return doc;
}

void nativeToLatex(benchmark::State &state)
{
    std::string out, error;
    for (auto _ : state) {
        // Empties the text but in practice keeps its buffer, so later rounds measure the writer
        // more than memory allocation.
        out.clear();
        writeNativeFormula(largeDocument(), FormulaLanguage::Latex, out, error);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(nativeToLatex)->Unit(benchmark::kMillisecond);

void nativeToOmml(benchmark::State &state)
{
    std::string out, error;
    for (auto _ : state) {
        out.clear();
        writeNativeFormula(largeDocument(), FormulaLanguage::Omml, out, error);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(nativeToOmml)->Unit(benchmark::kMillisecond);

// The whole route on the wire bytes: read, convert, answer.
void conversionRoute(benchmark::State &state)
{
    // Serialized once outside the loop, so the time covers only the route's work on finished
    // bytes.
    const QByteArray body = QByteArray::fromStdString(largeDocument().SerializeAsString());
    for (auto _ : state)
        benchmark::DoNotOptimize(ConversionRoutes::nativeConversionReply(QStringLiteral("latex"), body).body.size());
}
BENCHMARK(conversionRoute)->Unit(benchmark::kMillisecond);

void pastedLatex20000(benchmark::State &state)
{
    std::string latex;
    while (latex.size() < 20000)
        latex += "\\frac{a_{1}}{b^{2}}+\\sqrt{x}-\\alpha\\cdot y ";
    // The piece has 43 characters, so 466 of them give 20,038. The cut at 20,000 falls inside the
    // last piece and leaves a bare \frac at the end; going back to the last space removes it and
    // leaves 19,995 characters of whole pieces.
    latex.resize(20000);
    while (latex.back() != ' ')
        latex.pop_back();
    const QByteArray request = QByteArray::fromStdString(latexParseRequest(latex, attribute()));
    for (auto _ : state) {
        const HttpReply reply = ConversionRoutes::latexParseReply(request);
        // On any other status the reply's body is reported as the reason.
        if (reply.status != 200)
            state.SkipWithError(reply.body.constData());
        benchmark::DoNotOptimize(reply.body.size());
    }
}
BENCHMARK(pastedLatex20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
