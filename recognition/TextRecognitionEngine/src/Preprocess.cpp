#include "recognition/TextRecognitionEngine/src/Preprocess.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace PaddleOCR {

namespace {

// Nearest integer of a single-precision value, halves away from zero.
int roundAway(float v) { return int(std::round(v)); }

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
    ratioH = float(rh) / float(h);
    ratioW = float(rw) / float(w);
}

void ClsResizeImg::Run(const cv::Mat& img, cv::Mat& resizeImg, const std::vector<int>& shape) {
    const int h = shape[1];
    const int w = shape[2];
    const float ratio = float(img.cols) / float(img.rows);
    const float x = std::ceil(ratio * float(h));
    const int width = x > float(w) ? w : int(x);
    cv::resize(img, resizeImg, cv::Size(width, h), 0, 0, cv::INTER_LINEAR);
}

void CrnnResizeImg::Run(const cv::Mat& img, cv::Mat& resizeImg, float whRatio, const std::vector<int>& shape) {
    const int h = shape[1];
    const int padded = int(float(h) * whRatio);
    const float ratio = float(img.cols) / float(img.rows);
    const float x = std::ceil(ratio * float(h));
    const int width = x > float(padded) ? padded : int(x);
    cv::resize(img, resizeImg, cv::Size(width, h), 0, 0, cv::INTER_LINEAR);
    cv::copyMakeBorder(resizeImg, resizeImg, 0, 0, 0, padded - width, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
}

void Normalize::Run(cv::Mat* im, const std::vector<float>& mean, const std::vector<float>& scale, bool isScale) {
    const double e = isScale ? 1.0 / 255.0 : 1.0;
    im->convertTo(*im, CV_32FC(im->channels()), e);
    std::vector<cv::Mat> planes;
    cv::split(*im, planes);
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i].convertTo(planes[i], CV_32F, double(scale[i]), (0.0 - double(mean[i])) * double(scale[i]));
    cv::merge(planes, *im);
}

void Permute::Run(const cv::Mat* im, float* data) {
    const int rh = im->rows;
    const int rw = im->cols;
    for (int c = 0; c < im->channels(); ++c) {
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

} // namespace PaddleOCR
