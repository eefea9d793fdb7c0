/*
 * Chooses one action by session state: the overlay receives the callback, or a message is shown
 * and the callback is dropped.
 */
#include "recognition/controllers/CaptureStart.h"

#include "recognition/capture/ScreenCaptureOverlay.h"
#include "recognition/controllers/RecognitionMessageBox.h"

#include <QImage>

void startCaptureWhenReady(OcrSessionState state, QWidget *parent, const QString &failedText,
                           const QString &initializingText, std::function<void(const QImage &)> onCaptured)
{
    switch (state) {
    case OcrSessionState::Failed:
        showRecognitionWarning(parent, failedText);
        return;
    case OcrSessionState::Ready:
        ScreenCaptureOverlay::startCapture(std::move(onCaptured), {}, parent);
        return;
    // A session that was never started gets the same message as one still starting.
    case OcrSessionState::None:
    case OcrSessionState::Initializing:
        showRecognitionInformation(parent, initializingText);
        return;
    }
}
