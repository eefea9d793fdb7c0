#pragma once

#include <opencv2/core.hpp>

#include <array>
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

// Recogniser input: shape[1] rows and the width of the aspect ratio, at most
// shape[1] × whRatio columns; not padded (the batch pads its crops).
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

// Normalize followed by Permute in one pass over an 8-bit image: every byte
// value of every channel is looked up in a table that Normalize itself filled,
// so the planes hold the values the two operators would give, without the
// float copies, splits and merges in between.
class NormalizeTable {
public:
    NormalizeTable(const std::vector<float>& mean, const std::vector<float>& scale, bool isScale);

    float value(int channel, unsigned char byte) const { return table_[size_t(channel)][byte]; }

    // Writes an 8-bit, 3-channel image as three planes of image.rows × stride
    // floats at `data` (plane c at data + c × rows × stride); the columns from
    // image.cols to stride get `fill`.
    void toPlanes(const cv::Mat& image, float* data, int stride, float fill) const;

private:
    std::array<std::array<float, 256>, 3> table_;
};

} // namespace PaddleOCR
