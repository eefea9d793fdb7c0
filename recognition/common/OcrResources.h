#pragma once

#include <mutex>

#include <QImage>
#include <QString>
#include <opencv2/core.hpp>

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

// The capture as a continuous 8-bit matrix in red, green, blue order; empty
// for a null image.
cv::Mat qimageToMat(const QImage& image);

// Shrinks a capture to at most maxSide on its longer side; null when a side
// ends below minSide.
QImage scaleCaptureForOcr(const QImage& image, int maxSide, int minSide);

// Enlarges an image whose shorter side is below minSide.
QImage scaleUpToMinSide(const QImage& image, int minSide);

// Held around every call into any recognition engine.
extern std::mutex ocrEngineMutex;
