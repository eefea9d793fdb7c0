#pragma once

#include "recognition/managers/OcrTypes.h"

#include <QString>

#include <functional>

class QImage;
class QWidget;

// Opens the capture overlay when the engine is ready; otherwise tells the user
// why not (failed, or still starting) and opens nothing.
void startCaptureWhenReady(OcrSessionState state, QWidget *parent, const QString &failedText,
                           const QString &initializingText, std::function<void(const QImage &)> onCaptured);
