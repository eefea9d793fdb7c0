/*
 * Turns a text detector's probability map into four-cornered boxes in source image pixels.
 * extractBoxes traces contours in the bitmap, fits a rotated rectangle to each, scores it against
 * the map, grows it and scales it to the map's size. restoreBoxes takes such boxes, orders their
 * corners, divides out the resize ratios and drops those that end up tiny. Corners run top-left,
 * top-right, bottom-right, bottom-left throughout, and the edge checks rely on that order.
 */
#include "recognition/TextRecognitionEngine/src/BoxPostProcess.h"

#include <polyclipping/clipper.hpp>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Ovex {

namespace {

// Bounds the work on a noisy bitmap: contours past this number are ignored.
constexpr size_t kMaxContours = 1000;

template <typename T> T clampTo(T v, T lo, T hi) { return v > hi ? hi : (v < lo ? lo : v); }

// Mean of the map under the polygon, over the polygon's bounding rectangle.
float meanUnderPolygon(const std::vector<cv::Point2f>& points, const cv::Mat& pred) {
    const int w = pred.cols;
    const int h = pred.rows;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Rounding outwards and clamping keeps the rectangle inside the map even when a corner lies
    // beyond its edge. The bounds are inclusive, hence the + 1 in the sizes below.
    const int xmin = clampTo(int(std::floor(minX)), 0, w - 1);
    const int xmax = clampTo(int(std::ceil(maxX)), 0, w - 1);
    const int ymin = clampTo(int(std::floor(minY)), 0, h - 1);
    const int ymax = clampTo(int(std::ceil(maxY)), 0, h - 1);
    cv::Mat mask = cv::Mat::zeros(ymax - ymin + 1, xmax - xmin + 1, CV_8UC1);
    std::vector<cv::Point> poly;
    poly.reserve(points.size());
    // The mask covers only the bounding rectangle, so the points are shifted to its origin.
    for (const auto& p : points)
        poly.emplace_back(int(p.x) - xmin, int(p.y) - ymin);
    const cv::Point* pts[1] = {poly.data()};
    const int npts[] = {int(poly.size())};
    cv::fillPoly(mask, pts, npts, 1, cv::Scalar(1), cv::LINE_8, 0);
    const cv::Mat crop = pred(cv::Rect(xmin, ymin, xmax - xmin + 1, ymax - ymin + 1)).clone();
    return float(cv::mean(crop, mask)[0]);
}

} // namespace

// Sorts the corners by x, then splits the left pair and the right pair by y to name them. side
// receives the longer edge, so a 40 by 1 rectangle reports 40 and passes a minimum size check.
FloatBox BoxPostProcess::miniBox(const cv::RotatedRect& rect, float& side) {
    side = std::max(rect.size.width, rect.size.height);
    cv::Point2f corners[4];
    rect.points(corners);
    std::vector<cv::Point2f> pts(corners, corners + 4);
    std::stable_sort(pts.begin(), pts.end(), [](const cv::Point2f& a, const cv::Point2f& b) { return a.x < b.x; });
    cv::Point2f tl, bl, tr, br;
    if (pts[0].y >= pts[1].y) {
        tl = pts[1];
        bl = pts[0];
    } else {
        tl = pts[0];
        bl = pts[1];
    }
    if (pts[2].y >= pts[3].y) {
        tr = pts[3];
        br = pts[2];
    } else {
        tr = pts[2];
        br = pts[3];
    }
    return {{tl.x, tl.y}, {tr.x, tr.y}, {br.x, br.y}, {bl.x, bl.y}};
}

float BoxPostProcess::fastBoxScore(const FloatBox& box, const cv::Mat& pred) {
    std::vector<cv::Point2f> pts;
    for (const auto& c : box)
        pts.emplace_back(c[0], c[1]);
    return meanUnderPolygon(pts, pred);
}

// Follows the contour itself, so background inside the fitted rectangle but outside the contour
// does not lower the score as it can in fastBoxScore.
float BoxPostProcess::polygonBoxScore(const std::vector<cv::Point>& contour, const cv::Mat& pred) {
    std::vector<cv::Point2f> pts;
    pts.reserve(contour.size());
    for (const auto& p : contour)
        pts.emplace_back(float(p.x), float(p.y));
    return meanUnderPolygon(pts, pred);
}

cv::RotatedRect BoxPostProcess::unclipBox(const FloatBox& box, float unclipRatio) {
    float perimeter = 0.0f;
    float shoelace = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = box[i];
        const auto& b = box[(i + 1) % 4];
        perimeter += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]));
        shoelace += a[0] * b[1] - a[1] * b[0];
    }
    const float area = float(std::abs(double(shoelace) * 0.5));
    // The shoelace sum is negative for one winding direction, which is why the area above takes
    // its absolute value.
    const float distance = area * unclipRatio / perimeter;

    // With round joins the second argument, the arc tolerance, sets how finely corners are
    // approximated; the miter limit has no effect.
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    ClipperLib::Path path;
    for (const auto& c : box)
        path.emplace_back(ClipperLib::cInt(int(c[0])), ClipperLib::cInt(int(c[1])));
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, double(distance));

    std::vector<cv::Point2f> points;
    for (const auto& p : solution)
        for (const auto& q : p)
            points.emplace_back(float(q.X), float(q.Y));
    if (points.empty())
        return cv::RotatedRect(cv::Point2f(0, 0), cv::Size2f(1, 1), 0);
    return cv::minAreaRect(points);
}

std::vector<IntBox> BoxPostProcess::extractBoxes(cv::Mat pred, cv::Mat bitmap, float boxThreshold, float unclipRatio,
                                                 const std::string& scoreMode) const {
    const int width = bitmap.cols;
    const int height = bitmap.rows;
    const int destWidth = pred.cols;
    const int destHeight = pred.rows;

    std::vector<std::vector<cv::Point>> contours;
    // RETR_LIST returns the outlines of holes as well, as entries of their own.
    // CHAIN_APPROX_SIMPLE keeps only the end points of straight runs, so a single pixel or a
    // straight one-pixel line has at most two points and is skipped below.
    cv::findContours(bitmap, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    const size_t count = std::min(contours.size(), kMaxContours);

    std::vector<IntBox> boxes;
    for (size_t i = 0; i < count; ++i) {
        if (contours[i].size() <= 2)
            continue;
        float side = 0.0f;
        const FloatBox box = miniBox(cv::minAreaRect(contours[i]), side);
        if (side < 3.0f)
            continue;
        // Any mode other than "slow" uses the four-corner score.
        const float score = scoreMode == "slow" ? polygonBoxScore(contours[i], pred) : fastBoxScore(box, pred);
        if (score < boxThreshold)
            continue;
        const cv::RotatedRect grown = unclipBox(box, unclipRatio);
        if (double(grown.size.height) < 1.001 && double(grown.size.width) < 1.001)
            continue;
        float side2 = 0.0f;
        const FloatBox box2 = miniBox(grown, side2);
        if (side2 < 3.0f + 2.0f)
            continue;
        IntBox out;
        for (const auto& c : box2) {
            // Scales from bitmap size to map size. The upper limit is the width itself, one past
            // the last column; restoreBoxes later clamps to the last valid pixel of the source.
            const float x = clampTo(float(std::round(c[0] / float(width) * float(destWidth))), 0.0f, float(destWidth));
            const float y = clampTo(float(std::round(c[1] / float(height) * float(destHeight))), 0.0f, float(destHeight));
            out.push_back({int(x), int(y)});
        }
        boxes.push_back(out);
    }
    return boxes;
}

// Needs four corners. For example (50,10), (10,40), (10,10), (50,40) sorts by x into a left and a
// right pair, the left pair is swapped by y, and the result is (10,10), (50,10), (50,40), (10,40).
IntBox BoxPostProcess::orderCorners(const IntBox& box) {
    IntBox pts = box;
    std::stable_sort(pts.begin(), pts.end(), [](const std::vector<int>& a, const std::vector<int>& b) { return a[0] < b[0]; });
    std::vector<int> left0 = pts[0], left1 = pts[1], right0 = pts[2], right1 = pts[3];
    if (left1[1] < left0[1])
        std::swap(left0, left1);
    if (right1[1] < right0[1])
        std::swap(right0, right1);
    return {left0, right0, right1, left1};
}

std::vector<IntBox> BoxPostProcess::restoreBoxes(std::vector<IntBox> boxes, float ratioH, float ratioW,
                                                 const cv::Mat& source) const {
    std::vector<IntBox> kept;
    for (auto& b : boxes) {
        b = orderCorners(b);
        for (auto& c : b) {
            // The ratios are resized size over source size, so dividing goes back to the source: x
            // = 100 with ratioW 0.5 becomes 200. Neither ratio may be zero.
            c[0] = clampTo(int(float(c[0]) / ratioW), 0, source.cols - 1);
            c[1] = clampTo(int(float(c[1]) / ratioH), 0, source.rows - 1);
        }
        const auto dist = [&](int a, int z) {
            const double dx = double(b[size_t(a)][0] - b[size_t(z)][0]);
            const double dy = double(b[size_t(a)][1] - b[size_t(z)][1]);
            return int(std::sqrt(dx * dx + dy * dy));
        };
        // Checks the top and the left edge. Lengths are cut to whole pixels, so an edge of 4.9
        // counts as 4 and the box is dropped; both edges need at least 5.
        if (dist(0, 1) > 4 && dist(0, 3) > 4)
            kept.push_back(b);
    }
    return kept;
}

} // namespace Ovex
