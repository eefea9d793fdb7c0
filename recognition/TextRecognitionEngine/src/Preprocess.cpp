/*
 * Prepares images for the text networks: resizing, normalising channels and reordering interleaved
 * pixels into planes. The detection resize reports the scale it really applied so that boxes can
 * be mapped back; the other two cap the width and leave padding to a later step. NormalizeTable
 * runs Normalize once over the 256 byte values, after which toPlanes normalises and reorders by
 * lookup.
 */
#include "recognition/TextRecognitionEngine/src/Preprocess.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace PaddleOCR {

namespace {

// Nearest integer of a single-precision value, halves away from zero.
int roundAway(float v) { return int(std::round(v)); }

// Rounds to the nearest multiple of 32, but not below 32: 540 / 32 = 16.875 becomes 17 and gives
// 544, while 10 rounds to 0 and is lifted to 32.
int snapTo32(int v) { return std::max(int(float(roundAway(float(v) * 0.03125f)) * 32.0f), 32); }

} // namespace

void ResizeImgType0::Run(const cv::Mat& img, cv::Mat& resizeImg, std::string limitType, int limitSideLen, float& ratioH,
                         float& ratioW) {
    const int h = img.rows;
    const int w = img.cols;
    float ratio = 1.0f;
    if (limitType == "min") {
        if (std::min(h, w) < limitSideLen)
            ratio = float(limitSideLen) / float(h < w ? h : w);
    } else if (std::max(h, w) > limitSideLen) {
        ratio = float(limitSideLen) / float(h > w ? h : w);
    }
    const int rh = snapTo32(int(float(h) * ratio));
    const int rw = snapTo32(int(float(w) * ratio));
    cv::resize(img, resizeImg, cv::Size(rw, rh), 0, 0, cv::INTER_LINEAR);
    // Taken from the snapped size, not from ratio, since snapping shifts each axis differently:
    // 1920 × 1080 with a "max" limit of 960 becomes 960 × 544, so ratioW is 0.5 and ratioH about
    // 0.504.
    ratioH = float(rh) / float(h);
    ratioW = float(rw) / float(w);
}

void ClsResizeImg::Run(const cv::Mat& img, cv::Mat& resizeImg, const std::vector<int>& shape) {
    const int h = shape[1];
    const int w = shape[2];
    const float ratio = float(img.cols) / float(img.rows);
    const float x = std::ceil(ratio * float(h));
    // A crop too wide for w is squeezed, not cut: with 48 rows and w = 192, a 200 × 20 crop asks
    // for 480 columns and gets 192.
    const int width = x > float(w) ? w : int(x);
    cv::resize(img, resizeImg, cv::Size(width, h), 0, 0, cv::INTER_LINEAR);
}

void CrnnResizeImg::Run(const cv::Mat& img, cv::Mat& resizeImg, float whRatio, const std::vector<int>& shape) {
    const int h = shape[1];
    const int widest = int(float(h) * whRatio);
    const float ratio = float(img.cols) / float(img.rows);
    const float x = std::ceil(ratio * float(h));
    const int width = x > float(widest) ? widest : int(x);
    cv::resize(img, resizeImg, cv::Size(width, h), 0, 0, cv::INTER_LINEAR);
}

void Normalize::Run(cv::Mat* im, const std::vector<float>& mean, const std::vector<float>& scale, bool isScale) {
    const double e = isScale ? 1.0 / 255.0 : 1.0;
    im->convertTo(*im, CV_32FC(im->channels()), e);
    std::vector<cv::Mat> planes;
    cv::split(*im, planes);
    // (v − mean) × scale is expanded to v × scale − mean × scale, the gain and offset that
    // convertTo takes; mean and scale need an entry for each channel.
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i].convertTo(planes[i], CV_32F, double(scale[i]), (0.0 - double(mean[i])) * double(scale[i]));
    cv::merge(planes, *im);
}

void Permute::Run(const cv::Mat* im, float* data) {
    const int rh = im->rows;
    const int rw = im->cols;
    for (int c = 0; c < im->channels(); ++c) {
        // A header over data that already has the size and type extractChannel produces, so the
        // channel is written straight there without an allocation.
        cv::Mat plane(rh, rw, CV_32FC1, data + c * rh * rw);
        cv::extractChannel(*im, plane, c);
    }
}

void PermuteBatch::Run(const std::vector<cv::Mat> imgs, float* data) {
    for (size_t j = 0; j < imgs.size(); ++j) {
        const int rh = imgs[j].rows;
        const int rw = imgs[j].cols;
        const int rc = imgs[j].channels();
        for (int c = 0; c < rc; ++c) {
            cv::Mat plane(rh, rw, CV_32FC1, data + (int(j) * rc + c) * rh * rw);
            cv::extractChannel(imgs[j], plane, c);
        }
    }
}

NormalizeTable::NormalizeTable(const std::vector<float>& mean, const std::vector<float>& scale, bool isScale) {
    cv::Mat bytes(1, 256, CV_8UC3);
    for (int v = 0; v < 256; ++v)
        bytes.at<cv::Vec3b>(0, v) = cv::Vec3b::all(static_cast<unsigned char>(v));
    Normalize().Run(&bytes, mean, scale, isScale);
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            table_[size_t(c)][size_t(v)] = bytes.at<cv::Vec3f>(0, v)[c];
}

void NormalizeTable::toPlanes(const cv::Mat& image, float* data, int stride, float fill) const {
    CV_Assert(image.type() == CV_8UC3 && stride >= image.cols);
    // data must hold 3 × rows × stride floats. With 48 rows and a stride of 320 a plane is 15360
    // floats, however narrow the image.
    const size_t plane = size_t(image.rows) * size_t(stride);
    for (int y = 0; y < image.rows; ++y) {
        const unsigned char* p = image.ptr<unsigned char>(y);
        float* d0 = data + size_t(y) * size_t(stride);
        float* d1 = d0 + plane;
        float* d2 = d1 + plane;
        for (int x = 0; x < image.cols; ++x, p += 3) {
            d0[x] = table_[0][p[0]];
            d1[x] = table_[1][p[1]];
            d2[x] = table_[2][p[2]];
        }
        std::fill(d0 + image.cols, d0 + stride, fill);
        std::fill(d1 + image.cols, d1 + stride, fill);
        std::fill(d2 + image.cols, d2 + stride, fill);
    }
}

} // namespace PaddleOCR
