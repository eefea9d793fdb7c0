// Render path throughput over a corpus of formulas: typesetting (parse and
// layout) and drawing onto a raster, in formulas per second, with the
// process's peak memory.
//
// BM_TypesetAndDrawCorpus runs corpus.txt through LaTeXEngine::render and
// draw; without a LaTeX parser it reports that and is skipped.
// BM_TypesetCorpus is the same without the drawing: parse and layout only.
// BM_TypesetAndDrawCorpusOwnArea clears only the formula's own area of the
// raster before drawing it, as a picture of the formula would be made:
// clearing the whole 1600x400 raster costs more than typesetting and drawing
// a formula.
// BM_LayoutAndDrawBuilt lays out and draws formulas built in code (rows,
// fractions, scripts, delimiters, arrows, frames) through the render builder.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Arrows.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/utils/Utf.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/element/Element.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/TeXRenderBuilder.h"

namespace {

constexpr float kTextSize = 20;

std::vector<std::wstring> loadCorpus() {
  std::vector<std::wstring> lines;
  std::ifstream in(std::string(TQ_SOURCE_DIR) + "/bench/tex_render/corpus.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(utf8ToWide(line));
  }
  return lines;
}

std::string tinos(const char* face) { return std::string("/usr/share/fonts/truetype/croscore/Tinos-") + face + ".ttf"; }

std::shared_ptr<LaTeXEngine> startEngine() {
  auto engine = LaTeXEngine::instance();
  engine->init(std::string(TQ_SOURCE_DIR) + "/build-resources/latex", tinos("Regular"), tinos("Bold"),
               tinos("Italic"), tinos("BoldItalic"));
  return engine;
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Draws onto one reused raster, as a preview would.
struct Raster {
  std::unique_ptr<gfx::Surface> surface = gfx::Surface::makeRaster(1600, 400);
  gfx::Canvas canvas{*surface};

  void draw(LaTeXEngine& engine, const std::shared_ptr<tex::TeXRender>& render) {
    canvas.clear(0xFFFFFFFFu);
    Graphics2D_cairo g(&canvas, 0);
    engine.draw(render, g, 0, 0);
  }

  void drawOnOwnArea(LaTeXEngine& engine, const std::shared_ptr<tex::TeXRender>& render) {
    canvas.save();
    canvas.clipRect(gfx::RectF::fromXYWH(0, 0, static_cast<float>(render->getWidth()),
                                         static_cast<float>(render->getHeight())));
    canvas.clear(0xFFFFFFFFu);
    canvas.restore();
    Graphics2D_cairo g(&canvas, 0);
    engine.draw(render, g, 0, 0);
  }
};

// A formula whose boxes are made by a function of the environment.
class BuiltFormula : public element::Element {
public:
  using Maker = std::function<std::shared_ptr<view::View>(core::Environment&, bool&, std::string&)>;
  explicit BuiltFormula(Maker m) : make(std::move(m)) {}
  std::shared_ptr<view::View> createView(const element::LayoutContext&, core::Environment& env, bool& error,
                                         std::string& message) override {
    return make(env, error, message);
  }
  std::shared_ptr<element::Element> clone() const override { return std::make_shared<BuiltFormula>(make); }
  Maker make;
};

std::shared_ptr<view::HorizontalView> charsRow(const std::wstring& text, core::Environment& env, bool& error,
                                               std::string& message) {
  auto row = std::make_shared<view::HorizontalView>();
  for (wchar_t c : text) {
    if (!iswalnum(static_cast<wint_t>(c)) || c > 0x7F) continue;
    fontManager::Char ch;
    env.font->getDefaultChar(ch, static_cast<uint16_t>(c), static_cast<int8_t>(env.style), error, message);
    if (error) return nullptr;
    row->add(std::make_shared<view::CharView>(ch));
  }
  if (row->children.empty()) row->add(std::make_shared<view::StrutView>(0.5f, 0.5f, 0, 0));
  return row;
}

// Formulas of six shapes over the letters and digits of the corpus lines.
std::vector<std::shared_ptr<element::Element>> builtCorpus(const std::vector<std::wstring>& corpus) {
  std::vector<std::shared_ptr<element::Element>> formulas;
  for (size_t i = 0; i < corpus.size(); ++i) {
    const std::wstring text = corpus[i];
    const int shape = static_cast<int>(i % 6);
    formulas.push_back(std::make_shared<BuiltFormula>(
        [text, shape](core::Environment& env, bool& error, std::string& message) -> std::shared_ptr<view::View> {
          auto row = charsRow(text, env, error, message);
          if (!row) return nullptr;
          switch (shape) {
            case 1: {  // fraction: numerator over rule over denominator
              auto half = text.size() / 2;
              auto num = charsRow(text.substr(0, half), *env.numStyle(), error, message);
              auto den = charsRow(text.substr(half), *env.dnomStyle(), error, message);
              if (!num || !den) return nullptr;
              auto column = view::makeVerticalView();
              column->add(num);
              column->add(std::make_shared<view::RuleView>(0.04f, std::max(num->width, den->width), 0, 0, false));
              column->add(den);
              return column;
            }
            case 2: {  // base with a scaled, raised superscript
              auto sup = std::make_shared<view::ScaleView>(charsRow(L"n2", env, error, message), 0.7f, 0.7f);
              sup->shift = -0.4f;
              row->add(sup);
              return row;
            }
            case 3: {  // delimiters sized to the content
              const float h = 2 * (row->height + row->depth);
              auto out = std::make_shared<view::HorizontalView>();
              out->add(tex::createExtensibleDelimiter(nullptr, "lbrack", h, env, error, message));
              out->add(row);
              out->add(tex::createExtensibleDelimiter(nullptr, "rbrack", h, env, error, message));
              return out;
            }
            case 4: {  // an arrow as wide as the content
              row->add(tex::createExtensibleArrow(nullptr, false, row->width, env, error, message));
              return row;
            }
            case 5: return std::make_shared<view::FramedView>(
                std::make_shared<view::ColorView>(row, 0xFF0000AAu, 0), 0.04f, 0.1f);
            default: return row;
          }
        }));
  }
  return formulas;
}

void BM_LayoutAndDrawBuilt(benchmark::State& state) {
  auto engine = startEngine();
  tex::TeXContext* context = engine->context();
  if (!context) {
    state.SkipWithError("the engine did not start (resource folder missing?)");
    return;
  }
  const auto formulas = builtCorpus(loadCorpus());
  tex::TeXRenderBuilder builder;
  builder.setSize(kTextSize);
  builder.setTrueValues(true);
  Raster raster;
  int64_t done = 0;
  for (auto _ : state) {
    for (const auto& f : formulas) {
      bool error = false;
      std::string message;
      auto render = builder.build(*context, f, error, message);
      if (render) raster.draw(*engine, render);
      benchmark::DoNotOptimize(render);
      ++done;
    }
  }
  state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
  state.counters["corpus"] = static_cast<double>(formulas.size());
  reportPeakMemory(state);
}
BENCHMARK(BM_LayoutAndDrawBuilt)->Unit(benchmark::kMillisecond);

// Typesets every corpus formula once per iteration, handing each result to
// `use`, and reports formulas per second and failures per pass.
template <class Engine, class Use>
void typesetCorpus(benchmark::State& state, Engine& engine, const std::vector<std::wstring>& corpus, Use use) {
  int64_t done = 0, failed = 0;
  for (auto _ : state) {
    for (const auto& latex : corpus) {
      auto render = engine.render({.latex = latex, .textSize = kTextSize}).render;
      if (render) {
        use(render);
      } else {
        ++failed;
      }
      ++done;
    }
  }
  state.counters["formulas/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
  state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
  state.counters["corpus"] = static_cast<double>(corpus.size());
}

void BM_TypesetAndDrawCorpus(benchmark::State& state) {
  auto engine = startEngine();
  const auto corpus = loadCorpus();
  RenderOutcome probe;
  if (engine->isInitialized() && !corpus.empty())
    probe = engine->render({.latex = L"x", .textSize = kTextSize});
  if (!engine->isInitialized() || corpus.empty() || (!probe.render && probe.error)) {
    state.SkipWithError(("cannot typeset LaTeX yet: " + probe.message).c_str());
    return;
  }
  Raster raster;
  typesetCorpus(state, *engine, corpus, [&](const auto& render) { raster.draw(*engine, render); });
  reportPeakMemory(state);
}
BENCHMARK(BM_TypesetAndDrawCorpus)->Unit(benchmark::kMillisecond);

void BM_TypesetAndDrawCorpusOwnArea(benchmark::State& state) {
  auto engine = startEngine();
  const auto corpus = loadCorpus();
  if (!engine->isInitialized() || corpus.empty()) {
    state.SkipWithError("the engine did not start (resource folder missing?)");
    return;
  }
  Raster raster;
  typesetCorpus(state, *engine, corpus, [&](const auto& render) { raster.drawOnOwnArea(*engine, render); });
}
BENCHMARK(BM_TypesetAndDrawCorpusOwnArea)->Unit(benchmark::kMillisecond);

void BM_TypesetCorpus(benchmark::State& state) {
  auto engine = startEngine();
  const auto corpus = loadCorpus();
  if (!engine->isInitialized() || corpus.empty()) {
    state.SkipWithError("the engine did not start (resource folder missing?)");
    return;
  }
  typesetCorpus(state, *engine, corpus, [](const auto& render) { benchmark::DoNotOptimize(render); });
}
BENCHMARK(BM_TypesetCorpus)->Unit(benchmark::kMillisecond);

// Each render saves and restores the state a formula may change.
void BM_RenderStateScope(benchmark::State& state) {
  auto engine = startEngine();
  tex::TeXContext* context = engine->context();
  if (!context) {
    state.SkipWithError("the engine did not start");
    return;
  }
  for (auto _ : state) {
    tex::RenderState::Scope scope(context->renderState);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderStateScope);

}  // namespace
