// The screen capture overlay on a real X server (it skips without one):
// from the button press to the overlay on the screen (aim: 300 ms, of which
// 210 ms are fixed waits), and one paint while dragging (aim: 8 ms at 4K).
// For the 4K figure run it on a 4K screen, for example
//   xvfb-run -a -s "-screen 0 3840x2160x24 -wr" build/bench/recognition_capture_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>

#include "recognition/capture/ScreenCaptureOverlay.h"

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "recognition_capture_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : new QApplication(argc, argv);
  return instance;
}

ScreenCaptureOverlay* shownOverlay() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* overlay = qobject_cast<ScreenCaptureOverlay*>(widget); overlay && overlay->isVisible()) return overlay;
  return nullptr;
}

ScreenCaptureOverlay* startAndWait() {
  ScreenCaptureOverlay::startCapture({}, {}, nullptr);
  if (!QTest::qWaitFor([] { return shownOverlay() != nullptr; }, 5000)) return nullptr;
  return shownOverlay();
}

void endCapture(ScreenCaptureOverlay* overlay) {
  QTest::keyClick(overlay, Qt::Key_Escape);
  (void)QTest::qWaitFor([] { return shownOverlay() == nullptr; }, 5000);
}

void BM_PressToOverlay(benchmark::State& state) {
  if (!app()) {
    state.SkipWithError("needs an X server (DISPLAY)");
    return;
  }
  for (auto _ : state) {
    ScreenCaptureOverlay* overlay = startAndWait();
    if (!overlay) {
      state.SkipWithError("no overlay");
      return;
    }
    state.PauseTiming();
    endCapture(overlay);
    state.ResumeTiming();
  }
  state.counters["screen px"] = QGuiApplication::primaryScreen()->size().width();
}
BENCHMARK(BM_PressToOverlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DragRepaint(benchmark::State& state) {
  if (!app()) {
    state.SkipWithError("needs an X server (DISPLAY)");
    return;
  }
  ScreenCaptureOverlay* overlay = startAndWait();
  if (!overlay) {
    state.SkipWithError("no overlay");
    return;
  }
  QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(10, 10));
  // The paint itself, into a device of the screen's pixels.
  const qreal ratio = overlay->devicePixelRatioF();
  QPixmap target(overlay->size() * ratio);
  target.setDevicePixelRatio(ratio);
  int step = 0;
  for (auto _ : state) {
    QTest::mouseMove(overlay, QPoint(200 + step % 400, 150 + step % 300));
    overlay->render(&target);
    ++step;
  }
  state.counters["overlay px"] = overlay->width() * overlay->devicePixelRatioF();
  endCapture(overlay);
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
