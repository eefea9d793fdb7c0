// What the text manager adds to a recognition: a 1920 × 1080 capture from
// addCapture to Done against the engine's own run on the same image (the
// overhead aims under 5 % of the engine time), and addCapture of a 4K
// capture on the main thread (scaled to 1920; aims under one 60 Hz frame).
// Skips (with a message) when the models are not assembled.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <mutex>

#include "recognition/TextRecognitionEngine/src/TextOcrEngine.h"
#include "recognition/common/OcrResources.h"
#include "recognition/common/QImageMat.h"
#include "recognition/managers/TextOcrManager.h"

namespace {

// Measures the cost of text recognition with and without the manager around it, on captures
// painted in memory. The engine benchmark calls the engine directly, while the other two go
// through the process-wide manager, which is started on first use and then shared. Waiting for the
// manager means running a local event loop until its signal arrives, so the Qt application has to
// exist first; the helpers see to that.
QString modelDir() { return QStringLiteral(TQ_SOURCE_DIR "/build-resources/ocr"); }

bool modelsPresent(benchmark::State& state) {
  if (QFile::exists(modelDir() + QStringLiteral("/keys.txt"))) return true;
  state.SkipWithError("text models not assembled (run tools/setup/install.sh)");
  return false;
}

QGuiApplication& app();

QImage screenCapture(QSize size) {
  // Drawing text needs a QGuiApplication for the font database, so it is created before the
  // painter.
  app();
  QImage image(size, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(26);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int i = 0; i < 6; ++i)
    painter.drawText(QPoint(40, 60 + 44 * i), QStringLiteral("The quick brown fox jumps over the lazy dog %1.").arg(i));
  return image;
}

QGuiApplication& app() {
  // QGuiApplication keeps a reference to argc and uses argv for its whole life, so both are
  // static.
  static int argc = 1;
  static char name[] = "text_recognition_manager_bench";
  static char* argv[] = {name, nullptr};
  // The platform is chosen in the application's constructor, so this must be set before it;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* instance = new QGuiApplication(argc, argv);
  return *instance;
}

// The process-wide manager, started once.
TextOcrManager* readyManager() {
  app();
  TextOcrManager& manager = TextOcrManager::instance();
  // Loading happens only from the None state, so later benchmarks and repeated calls reuse the
  // session.
  if (manager.sessionState() == OcrSessionState::None) {
    const QString d = modelDir() + QLatin1Char('/');
    manager.loadModels(d + "decoder3.data", d + "decoder4.data", d + "decoder1.data", d + "keys.txt", 1);
    QEventLoop loop;
    // Connected before initSession() so that the signal cannot be missed.
    QObject::connect(&manager, &TextOcrManager::sessionInitialized, &loop, &QEventLoop::quit);
    manager.initSession();
    // If the session has already left Initializing, the quit signal may have passed, and a loop
    // entered now could wait forever.
    if (manager.sessionState() == OcrSessionState::Initializing) loop.exec();
  }
  return manager.sessionState() == OcrSessionState::Ready ? &manager : nullptr;
}

void BM_EngineRun1080p(benchmark::State& state) {
  if (!modelsPresent(state)) return;
  const std::string d = modelDir().toStdString() + "/";
  auto engine = createTextOcrEngine(d + "decoder3.data", d + "decoder4.data", d + "decoder1.data", d + "keys.txt");
  if (!engine->init()) {
    state.SkipWithError("text models cannot be opened");
    return;
  }
  const QImage capture = screenCapture({1920, 1080});
  // The conversion from QImage to a matrix is inside the loop and counts towards the engine's
  // time.
  for (auto _ : state) {
    int status = 0;
    benchmark::DoNotOptimize(TextOcrEngine::run(engine, qimageToMat(capture), {}, &status));
  }
}
BENCHMARK(BM_EngineRun1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManagerCaptureToDone1080p(benchmark::State& state) {
  if (!modelsPresent(state)) return;
  TextOcrManager* manager = readyManager();
  if (!manager) {
    state.SkipWithError("text engine did not start");
    return;
  }
  const QImage capture = screenCapture({1920, 1080});
  for (auto _ : state) {
    const OcrResultRecordPtr record = manager->addCapture(capture);
    QEventLoop loop;
    QObject::connect(manager, &TextOcrManager::ocrResultListUpdated, &loop, [&] {
      // The signal concerns the whole list, so the record's own status decides. Any status other
      // than these two ends the wait, not just a successful one.
      if (record->status != OcrTaskStatus::Pending && record->status != OcrTaskStatus::Recognizing) loop.quit();
    });
    loop.exec();
    // Removal is kept off the clock, and it stops finished records from piling up across
    // iterations.
    state.PauseTiming();
    manager->removeRecord(record);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ManagerCaptureToDone1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's share only: the engine is held, so the queued tasks wait.
void BM_AddCapture4K(benchmark::State& state) {
  if (!modelsPresent(state)) return;
  TextOcrManager* manager = readyManager();
  if (!manager) {
    state.SkipWithError("text engine did not start");
    return;
  }
  const QImage capture = screenCapture({3840, 2160});
  ocrEngineMutex.lock();
  for (auto _ : state) benchmark::DoNotOptimize(manager->addCapture(capture));
  // Clearing the records comes after the timed loop but before the unlock, while the engine is
  // still held.
  for (const OcrResultRecordPtr& record : manager->records()) manager->removeRecord(record);
  ocrEngineMutex.unlock();
}
BENCHMARK(BM_AddCapture4K)->Unit(benchmark::kMillisecond);

}  // namespace
