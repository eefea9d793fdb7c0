/*
 * Leads the user through formula recognition: init loads the models and starts the session,
 * startFormulaCapture opens the overlay once the session is ready, and onCaptured passes the
 * picture to the manager and opens the results. The window given last is remembered as parent for
 * the dialogs that follow a capture.
 */
#include "recognition/controllers/FormulaOcrController.h"

#include "recognition/common/OcrResources.h"
#include "recognition/controllers/CaptureStart.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/RecognitionMessageBox.h"
#include "recognition/managers/LatexOcrManager.h"

#include <QWidget>

FormulaOcrController &FormulaOcrController::instance()
{
    // Created on first use; C++ guarantees that this happens once, even with several threads.
    static FormulaOcrController controller;
    return controller;
}

void FormulaOcrController::init()
{
    if (initialized)
        return;
    // Set before the loading, so a failed start is not repeated by a later call.
    initialized = true;
    LatexOcrManager &manager = LatexOcrManager::instance();
    manager.loadModels(formulaEncoderModelPath(), formulaDecoderModelPath(), formulaTokenizerPath());
    // Also without models: the session then fails at once, and the button says so.
    manager.initSession();
}

void FormulaOcrController::startFormulaCapture(QWidget *parent)
{
    // The capture ends later, in onCaptured. If the window is destroyed meanwhile, the QPointer
    // turns null and the dialogs get no parent.
    parentWindow = parent;
    startCaptureWhenReady(LatexOcrManager::instance().sessionState(), parent,
                          tr("Formula recognition failed to initialize. Check that OCR model files exist."),
                          tr("The formula recognition engine is initializing. Please try again shortly."),
                          [this](const QImage &image) { onCaptured(image); });
}

void FormulaOcrController::onCaptured(const QImage &image)
{
    // Being ready before the capture is not enough: the manager can still refuse the picture, so
    // its answer decides.
    if (LatexOcrManager::instance().addCapture(image))
        openOcrResultListDialog(parentWindow, 1);
    else
        showRecognitionWarning(parentWindow, tr("Could not start formula recognition. The selection may be too "
                                                "small, or the engine is not ready."));
}

void FormulaOcrController::showHistory(QWidget *parent)
{
    parentWindow = parent;
    openOcrResultListDialog(parent, 1);
}
