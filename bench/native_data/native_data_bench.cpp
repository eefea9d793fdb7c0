/*
 * Times the native data code on synthetic documents: parsing the serialized bytes, reading the
 * lines of an already unpacked list, and encoding then decoding a typed frame. One builder
 * supplies the input for the three benchmarks, which keep it outside their timed loops.
 */
#include "proto/NativeDataPacking.h"
#include "proto/NativeDataReader.h"
#include "proto/PhraseReader.h"
#include "proto/TypedMessageFrame.h"

#include <benchmark/benchmark.h>

namespace {

namespace NM = EquationModel;

// A document of `lines` lines, each "x + frac(a, b) + sqrt(y) + ...".
std::string document(int lines, int constructsPerLine) {
  NM::LineList list;
  for (int l = 0; l < lines; ++l) {
    NM::Line* line = list.add_line();
    NM::Text t;
    t.add_fragmentlist()->set_content("x+");
    *line->add_child() = NativeData::packed(t);
    for (int c = 0; c < constructsPerLine; ++c) {
      NM::Fraction f;
      *f.add_child() = NativeData::emptyPhrase();
      *f.add_child() = NativeData::emptyPhrase();
      f.set_nudgex(0);
      f.set_nudgey(0);
      *line->add_child() = NativeData::packed(f);
      *line->add_child() = NativeData::packed(t);
    }
  }
  // The list is packed into a root message before it is serialized, so a reader has to parse the
  // root and then unpack the list from it.
  return NativeData::packed(list).SerializeAsString();
}

void BM_ParseAndCheckDocument(benchmark::State& state) {
  const std::string data = document(int(state.range(0)), 20);
  for (auto _ : state) {
    NM::View root;
    benchmark::DoNotOptimize(NativeData::parseNativeData(data, root));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ParseAndCheckDocument)->Arg(10)->Arg(1000);

void BM_ReadLines(benchmark::State& state) {
  NM::View root;
  NativeData::parseNativeData(document(100, 20), root);
  NM::LineList list;
  NativeData::unpack(root, &list);
  for (auto _ : state)
    for (const auto& line : list.line())
      benchmark::DoNotOptimize(NativeData::readLine(line.child()));
}
BENCHMARK(BM_ReadLines);

void BM_FrameRoundTrip(benchmark::State& state) {
  NM::View view;
  view.ParseFromString(document(int(state.range(0)), 20));
  for (auto _ : state) {
    QByteArray buffer = encodeTypedFrame(view);
    benchmark::DoNotOptimize(decodeTypedFrame(buffer));
  }
  // Counts the message's own size once per iteration, though it is both encoded and decoded.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(view.ByteSizeLong()));
}
BENCHMARK(BM_FrameRoundTrip)->Arg(10)->Arg(1000);

}  // namespace
