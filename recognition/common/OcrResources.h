#pragma once

#include <mutex>

#include <QImage>
#include <QString>

#include "recognition/common/RecognitionEngines.h"

// The folder of the recognition model files: TARVEQUILLO_OCR_RESOURCE_DIR when
// it names a folder, else the development folder of the build (when set and
// present), else the first of the folders beside the executable; empty when
// none exists. Searched anew on every call.
QString ocrResourceDir();

QString formulaEncoderModelPath();
QString formulaDecoderModelPath();
QString formulaTokenizerPath();
QString textDetectionModelPath();
QString textAngleModelPath();
QString textRecognitionModelPath();
QString textLabelFilePath();
QString symbolModelPath();
QString symbolDictionaryPath();

// The capture as an engine reads it: 32-bit blue, green, red, alpha rows at
// ratio 1 (a capture of another ratio is scaled to its device pixels); null
// for a null image.
QImage engineImage(const QImage& image);

// The rows of an image that engineImage returned; they stay valid while it lives.
recognition::PixelRows pixelRowsOf(const QImage& engineImage);

// Shrinks a capture to at most maxSide on its longer side; null when a side
// ends below minSide.
QImage scaleCaptureForOcr(const QImage& image, int maxSide, int minSide);

// Enlarges an image whose shorter side is below minSide.
QImage scaleUpToMinSide(const QImage& image, int minSide);

// Held around every call into any recognition engine.
extern std::mutex ocrEngineMutex;
