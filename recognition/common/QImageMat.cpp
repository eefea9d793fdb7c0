/*
 * Chains engineImage and rgbMatFromRows to turn a QImage into a matrix.
 */
#include "recognition/common/QImageMat.h"

#include "recognition/common/OcrResources.h"
#include "recognition/common/PixelRowsMat.h"

cv::Mat qimageToMat(const QImage& image) {
    // Kept in a variable because the rows point into its pixels.
    const QImage rows = engineImage(image);
    return rgbMatFromRows(pixelRowsOf(rows));
}
