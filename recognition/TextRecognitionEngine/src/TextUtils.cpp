/*
 * Free functions around text recognition: reading the label list, ordering and searching scores,
 * putting results in reading order, and cutting a four-cornered box out of an image. They share no
 * state and work on their arguments alone. Both box functions rely on the corner order top-left,
 * top-right, bottom-right, bottom-left: the sort looks at corner 0 only, and the crop measures its
 * width from corners 0 and 1 and its height from 0 and 3.
 */
#include "recognition/TextRecognitionEngine/src/TextUtils.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>

bool readLabelFile(const std::string& path, std::vector<std::string>& labels) {
    std::ifstream in(path);
    if (!in.is_open())
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's list as it was.
    labels.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        labels.push_back(line);
    }
    return true;
}

std::vector<int> argsort(const std::vector<float>& values) {
    std::vector<int> idx(values.size());
    std::iota(idx.begin(), idx.end(), 0);
    // Stable, so equal values keep their input order: {2, 1, 2} gives {1, 0, 2}.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return values[size_t(a)] < values[size_t(b)]; });
    return idx;
}

int argmax(const float* values, int n) {
    if (n <= 0)
        return 0;
    // The maximum in independent lanes, which the compiler turns into vector
    // instructions, then the first index that holds it.
    constexpr int kLanes = 16;
    float best = values[0];
    int i = 1;
    // With n = 35 the lanes cover values 0 to 31 and the loop after this block takes 32 to 34;
    // below 32 values that loop does all the work.
    if (n >= 2 * kLanes) {
        float lanes[kLanes];
        std::copy(values, values + kLanes, lanes);
        for (i = kLanes; i + kLanes <= n; i += kLanes)
            for (int l = 0; l < kLanes; ++l)
                lanes[l] = values[i + l] > lanes[l] ? values[i + l] : lanes[l];
        best = lanes[0];
        for (int l = 1; l < kLanes; ++l)
            best = lanes[l] > best ? lanes[l] : best;
    }
    for (; i < n; ++i)
        best = values[i] > best ? values[i] : best;
    // Exact comparison works because best is a copy of one of the values; scanning from the front
    // gives the lowest index among equals.
    for (int k = 0; k < n; ++k)
        if (values[k] == best)
            return k;
    return int(std::max_element(values, values + n) - values); // not a number among them
}

void sortTextBoxes(std::vector<TextOcrResult>& results) {
    if (results.size() < 2)
        return;
    std::sort(results.begin(), results.end(), [](const TextOcrResult& a, const TextOcrResult& b) {
        if (a.box[0][1] != b.box[0][1])
            return a.box[0][1] < b.box[0][1];
        return a.box[0][0] < b.box[0][0];
    });
    // The sort above orders by exact top; this pass then moves a box forward past neighbours in
    // the same row. Corners (50, 100) and (10, 104) swap, since the tops differ by 4 and the
    // second lies further left.
    for (size_t i = 0; i + 1 < results.size(); ++i) {
        for (size_t j = i + 1; j-- > 0;) {
            const auto& a = results[j].box[0];
            const auto& b = results[j + 1].box[0];
            if (std::abs(b[1] - a[1]) < 10 && b[0] < a[0])
                std::swap(results[j], results[j + 1]);
        }
    }
}

cv::Mat cropRotatedBox(const cv::Mat& image, const TextBox& box) {
    int left = box[0][0], right = box[0][0], top = box[0][1], bottom = box[0][1];
    for (const auto& p : box) {
        left = std::min(left, p[0]);
        right = std::max(right, p[0]);
        top = std::min(top, p[1]);
        bottom = std::max(bottom, p[1]);
    }
    // Keep the region inside the image and at least one pixel wide and high.
    left = std::clamp(left, 0, std::max(0, image.cols - 1));
    top = std::clamp(top, 0, std::max(0, image.rows - 1));
    const int width = std::clamp(right - left, 1, image.cols - left);
    const int height = std::clamp(bottom - top, 1, image.rows - top);
    const cv::Mat region = image(cv::Rect(left, top, width, height)).clone();

    // Corners relative to the cut region. They may lie outside it when the box reaches past the
    // image; the warp fills those parts with black.
    cv::Point2f corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = cv::Point2f(float(box[size_t(i)][0] - left), float(box[size_t(i)][1] - top));
    const auto edge = [&](int a, int b) {
        const double dx = double(box[size_t(a)][0] - box[size_t(b)][0]);
        const double dy = double(box[size_t(a)][1] - box[size_t(b)][1]);
        // Truncated to whole pixels, and at least 1 so that the target picture is never empty.
        return std::max(1, int(std::sqrt(dx * dx + dy * dy)));
    };
    const int w = edge(0, 1);
    const int h = edge(0, 3);
    const cv::Point2f target[4] = {{0.f, 0.f}, {float(w), 0.f}, {float(w), float(h)}, {0.f, float(h)}};
    const cv::Mat m = cv::getPerspectiveTransform(corners, target, cv::DECOMP_LU);
    cv::Mat warped;
    cv::warpPerspective(region, warped, m, cv::Size(w, h), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (double(float(warped.rows)) >= double(float(warped.cols)) * 1.5) {
        cv::Mat turned;
        cv::transpose(warped, turned);
        // Transposing and then flipping top to bottom makes the quarter turn: the former right
        // column becomes the top row.
        cv::flip(turned, turned, 0);
        return turned;
    }
    return warped;
}
