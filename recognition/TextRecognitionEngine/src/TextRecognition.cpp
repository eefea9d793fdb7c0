#include "recognition/TextRecognitionEngine/src/TextRecognition.h"

#include "recognition/TextRecognitionEngine/src/InferenceStep.h"
#include "recognition/TextRecognitionEngine/src/TextUtils.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace Ovex {

TextRecognition::TextRecognition(std::string modelPath, const std::string& labelPath, int recognitionBatchSize,
                                 int recognitionImageHeight, int recognitionImageWidth, int threadCount)
    : Model(std::move(modelPath), threadCount), recognitionBatchSize(std::max(1, recognitionBatchSize)),
      recImageShape_{3, recognitionImageHeight, recognitionImageWidth} {
    labelsLoaded_ = readLabelFile(labelPath, labelList_);
    labelList_.insert(labelList_.begin(), "#"); // the CTC blank
    labelList_.push_back(" ");
}

TextRecognition::~TextRecognition() = default;

namespace {

// The first code point of a UTF-8 label (0 for an empty or broken one).
char32_t firstCodePoint(const std::string& s) {
    if (s.empty())
        return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    const int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || s.size() < size_t(n))
        return 0;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[size_t(k)]) & 0x3F);
    return cp;
}

// Chinese, Japanese and Korean script and their full-width forms, from the
// CJK radicals on: no spaces between two of them.
bool isWide(char32_t cp) { return cp >= 0x2E80 && cp < 0x1F000; }

// CJK and full-width punctuation, which carries its own room.
bool isWidePunctuation(char32_t cp) {
    return (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFF0F) || (cp >= 0xFF1A && cp <= 0xFF20) ||
           (cp >= 0xFF3B && cp <= 0xFF40) || (cp >= 0xFF5B && cp <= 0xFF65);
}

// Whether a gap the network left to the blank may stand for a space between
// these two labels: never before closing punctuation nor after an opening
// bracket, never between two wide characters nor next to wide punctuation.
bool gapMayBeASpace(const std::string& before, const std::string& after) {
    const char32_t a = firstCodePoint(before), b = firstCodePoint(after);
    if (b < 0x80 && b != 0 && std::string_view(".,;:!?)]}%").find(char(b)) != std::string_view::npos)
        return false;
    if (a < 0x80 && a != 0 && std::string_view("([{").find(char(a)) != std::string_view::npos)
        return false;
    if (isWidePunctuation(a) || isWidePunctuation(b))
        return false;
    return !(isWide(a) && isWide(b));
}

} // namespace

bool TextRecognition::decodeRow(const float* row, int steps, int classes, const std::vector<std::string>& labels,
                                std::string& text, float& score) {
    // The line model often gives a word gap to the blank with the space a
    // distant second, so words ran together ("overthelazydog"). A space's
    // score of a hundredth in the blank run between two characters marks a
    // gap: inside words it stays below a few thousandths.
    constexpr float kGapSpaceScore = 0.01f;
    const int space = !labels.empty() && labels.back() == " " && int(labels.size()) <= classes
                          ? int(labels.size()) - 1
                          : -1;
    int count = 0;
    float sum = 0.0f;
    int last = 0;
    int lastWritten = 0;
    float gapSpace = 0.0f;
    text.clear();
    for (int t = 0; t < steps; ++t) {
        const float* step = row + size_t(t) * size_t(classes);
        const int idx = argmax(step, classes);
        if (idx == 0 && space > 0)
            gapSpace = std::max(gapSpace, step[space]);
        if (idx > 0 && !(t > 0 && idx == last) && size_t(idx) < labels.size()) {
            if (gapSpace >= kGapSpaceScore && count > 0 && lastWritten != space && idx != space &&
                gapMayBeASpace(labels[size_t(lastWritten)], labels[size_t(idx)]))
                text += ' ';
            sum += step[idx];
            ++count;
            text += labels[size_t(idx)];
            lastWritten = idx;
        }
        if (idx > 0)
            gapSpace = 0.0f;
        last = idx;
    }
    if (count == 0)
        return false;
    score = sum / float(count);
    return true;
}

bool TextRecognition::recognizeBatch(const std::vector<cv::Mat>& imgs, const std::vector<int>& order, size_t b,
                                     size_t e, std::vector<std::string>& texts, std::vector<float>& scores,
                                     BatchTimes& times, const CancelCallback& cancel, int* status) {
    const int imgH = recImageShape_[1];
    const int imgW = recImageShape_[2];
    const auto preStart = SteadyClock::now();
    const int m = int(e - b);
    // A batch is at least the base width, wider when a crop needs it.
    float maxRatio = float(double(imgW) / double(imgH));
    for (size_t k = b; k < e; ++k) {
        const cv::Mat& img = imgs[size_t(order[k])];
        maxRatio = std::max(maxRatio, float(double(img.cols) / double(img.rows)));
    }
    int batchWidth = imgW;
    std::vector<cv::Mat> batch;
    for (size_t k = b; k < e; ++k) {
        cv::Mat resized;
        resizeOp_.Run(imgs[size_t(order[k])], resized, maxRatio, recImageShape_);
        batch.push_back(resized);
        batchWidth = std::max(batchWidth, resized.cols);
    }
    // Normalised straight into the batch; a crop narrower than the batch is
    // padded with 0.0, the neutral grey the network was trained with: black
    // padding read as a stray dense character after short words.
    const size_t crop = size_t(3) * size_t(imgH) * size_t(batchWidth);
    std::vector<float> input(size_t(m) * crop);
    for (size_t k = 0; k < batch.size(); ++k)
        normalizeTable_.toPlanes(batch[k], input.data() + k * crop, batchWidth, 0.0f);
    const auto preEnd = SteadyClock::now();

    InferenceOutput out;
    if (!runInferenceStep(*this, {m, 3, imgH, batchWidth}, input.data(), cancel, status, 3, out))
        return false;
    const int rows = out.shape[0];
    const int steps = out.shape[1];
    const int classes = out.shape[2];
    for (int r = 0; r < rows; ++r) {
        std::string text;
        float score = 0.0f;
        const float* row = out.values() + size_t(r) * size_t(steps) * size_t(classes);
        if (!decodeRow(row, steps, classes, labelList_, text, score))
            continue; // nothing read: the caller's empty text and zero score stay
        const size_t target = size_t(order[b + size_t(r)]);
        texts[target] = text;
        scores[target] = score;
    }
    const auto postEnd = SteadyClock::now();
    times.pre += secondsBetween(preStart, preEnd);
    times.infer += secondsBetween(out.inferenceStart, out.inferenceEnd);
    times.post += secondsBetween(out.inferenceEnd, postEnd);
    return true;
}

std::vector<std::pair<size_t, size_t>> TextRecognition::batchesOf(const std::vector<float>& ratios,
                                                                   const std::vector<int>& order) const {
    // Crops up to the base width are all padded to it, so they share runs of
    // up to recognitionBatchSize. A wider crop runs alone at its own width:
    // padded to a wider neighbour it reads worse, and the network's time per
    // pixel grows with the size of a run (the feature maps of several long
    // lines no longer fit the processor's caches).
    const float baseRatio = float(double(recImageShape_[2]) / double(recImageShape_[1]));
    std::vector<std::pair<size_t, size_t>> batches;
    for (size_t b = 0; b < order.size();) {
        size_t e = b + 1;
        if (ratios[size_t(order[b])] <= baseRatio)
            while (e < order.size() && e - b < size_t(recognitionBatchSize) && ratios[size_t(order[e])] <= baseRatio)
                ++e;
        batches.emplace_back(b, e);
        b = e;
    }
    return batches;
}

void TextRecognition::Run(std::vector<cv::Mat> imgs, std::vector<std::string>& texts, std::vector<float>& scores,
                          std::vector<double>& times, CancelCallback cancel, int* status) {
    const size_t n = imgs.size();
    std::vector<float> ratios;
    ratios.reserve(n);
    for (const cv::Mat& img : imgs)
        ratios.push_back(float(img.cols) / float(img.rows));
    const std::vector<int> order = argsort(ratios);
    const std::vector<std::pair<size_t, size_t>> batches = batchesOf(ratios, order);

    BatchTimes sums;
    // The thread count is the engine's budget: a single batch uses it inside
    // the network; several batches run side by side, as many as there are
    // threads.
    const size_t workers = std::min(batches.size(), size_t(std::max(1, threadCount())));
    if (workers <= 1) {
        for (const auto& [b, e] : batches)
            if (!recognizeBatch(imgs, order, b, e, texts, scores, sums, cancel, status))
                return;
    } else {
        // Batches hold crops of similar width (sorted by ratio): each worker
        // takes the next batch until none is left or one of them stopped.
        // Every batch writes only its own crops' entries.
        std::mutex lock;
        std::atomic<size_t> next{0};
        std::atomic<bool> stopped{false};
        const CancelCallback serialCancel = [&lock, &cancel] {
            const std::lock_guard<std::mutex> guard(lock);
            return cancelled(cancel);
        };
        auto work = [&] {
            for (size_t i; !stopped && (i = next++) < batches.size();) {
                BatchTimes batchTimes;
                int batchStatus = 0;
                const auto [b, e] = batches[i];
                const bool done = recognizeBatch(imgs, order, b, e, texts, scores, batchTimes, serialCancel, &batchStatus);
                const std::lock_guard<std::mutex> guard(lock);
                if (!done) {
                    if (!stopped.exchange(true))
                        *status = batchStatus;
                    return;
                }
                sums.pre += batchTimes.pre;
                sums.infer += batchTimes.infer;
                sums.post += batchTimes.post;
            }
        };
        std::vector<std::thread> threads;
        for (size_t w = 1; w < workers; ++w) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break; // fewer helpers; this thread still does the rest
            }
        }
        work();
        for (std::thread& t : threads)
            t.join();
        if (stopped)
            return;
    }
    times.push_back(double(sums.pre * 1000.0f));
    times.push_back(double(sums.infer * 1000.0f));
    times.push_back(double(sums.post * 1000.0f));
}

} // namespace Ovex
