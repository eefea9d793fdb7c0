#include "recognition/controllers/TextOcrController.h"

#include "recognition/common/OcrResources.h"
#include "recognition/controllers/CaptureStart.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/RecognitionMessageBox.h"
#include "recognition/managers/TextOcrManager.h"

#include <QThread>
#include <QWidget>

#include <algorithm>

TextOcrController &TextOcrController::instance()
{
    static TextOcrController controller;
    return controller;
}

void TextOcrController::init()
{
    if (initialized)
        return;
    initialized = true;
    TextOcrManager &manager = TextOcrManager::instance();
    // Up to four threads (half the cores): a line is read several times
    // faster, and the runtime's workers sleep between recognitions.
    const int threads = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    manager.loadModels(textDetectionModelPath(), textAngleModelPath(), textRecognitionModelPath(),
                       textLabelFilePath(), threads);
    // Also without models: the session then fails at once, and the button says so.
    manager.initSession();
}

void TextOcrController::startTextCapture(QWidget *parent)
{
    parentWindow = parent;
    startCaptureWhenReady(TextOcrManager::instance().sessionState(), parent,
                          tr("Text recognition failed to initialize. Check that OCR model files exist."),
                          tr("The text recognition engine is initializing. Please try again shortly."),
                          [this](const QImage &image) { onCaptured(image); });
}

void TextOcrController::onCaptured(const QImage &image)
{
    if (TextOcrManager::instance().addCapture(image))
        openOcrResultListDialog(parentWindow, 0);
    else
        showRecognitionWarning(parentWindow, tr("Could not start text recognition. The selection may be too small, "
                                                "or the engine is not ready."));
}
