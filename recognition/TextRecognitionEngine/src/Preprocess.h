#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// Image to tensor operators of the three text models.
namespace PaddleOCR {

// Detection input: scaled by the side limit, both sides snapped to multiples of 32.
class ResizeImgType0 {
public:
    virtual ~ResizeImgType0() = default;
    virtual void Run(const cv::Mat& img, cv::Mat& resizeImg, std::string limitType, int limitSideLen, float& ratioH,
                     float& ratioW);
};

// Classifier input: shape[1] rows, at most shape[2] columns, not padded.
class ClsResizeImg {
public:
    virtual ~ClsResizeImg() = default;
    virtual void Run(const cv::Mat& img, cv::Mat& resizeImg, const std::vector<int>& shape);
};

// Recogniser input: shape[1] rows, padded on the right to shape[1] × whRatio columns.
class CrnnResizeImg {
public:
    virtual ~CrnnResizeImg() = default;
    virtual void Run(const cv::Mat& img, cv::Mat& resizeImg, float whRatio, const std::vector<int>& shape);
};

// In place: float, then (v − mean[c]) × scale[c] per channel.
class Normalize {
public:
    virtual ~Normalize() = default;
    virtual void Run(cv::Mat* im, const std::vector<float>& mean, const std::vector<float>& scale, bool isScale = true);
};

// Interleaved float image to planar [C, H, W].
class Permute {
public:
    virtual ~Permute() = default;
    virtual void Run(const cv::Mat* im, float* data);
};

// Images of equal size to planar [N, C, H, W].
class PermuteBatch {
public:
    virtual ~PermuteBatch() = default;
    virtual void Run(const std::vector<cv::Mat> imgs, float* data);
};

} // namespace PaddleOCR
