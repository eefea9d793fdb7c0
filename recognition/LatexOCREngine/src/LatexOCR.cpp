#include "recognition/LatexOCREngine/src/LatexOCR.h"

#include "recognition/LatexOCREngine/src/LatexOCRImpl.h"
#include "recognition/LatexOCREngine/src/FormulaModelManifest.h"
#include "recognition/common/PillowResize.h"

#include <nlohmann/json.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Ovex {

namespace {

// Per-thread scratch reused by every recognition on that thread.
thread_local std::vector<int> tokenIds;
thread_local std::ostringstream tokenText;

void replaceAll(std::string& text, const std::string& find, const std::string& by) {
    if (find.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::string::npos) {
        text.replace(pos, find.size(), by);
        pos += by.size();
    }
}

// 1/255 rounded to single precision (bits 0x3B808081).
constexpr float kByteScale = 0.0039215689f;

} // namespace

LatexOCRImpl::LatexOCRImpl(const std::string& encoderModelPath, const std::string& decoderModelPath,
                           const std::string& tokenizerPath)
    : _tokenizerPath(tokenizerPath), _encoderPath(encoderModelPath), _decoderPath(decoderModelPath),
      _encoder(encoderModelPath, 4), _decoder(decoderModelPath, 4) {}

LatexOCRImpl::~LatexOCRImpl() = default;

bool LatexOCRImpl::init() {
    if (_initialized)
        return true;
    // A damaged file would still open and read nonsense for seconds a formula.
    const std::string problem = checkFormulaModelManifest(_encoderPath, _decoderPath, _tokenizerPath, {});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    if (!_encoder.getSession() || !_decoder.getSession())
        return false;
    if (!loadTokenizer())
        return false;
    _encoder.warmup(_inputHeight, _inputWidth);
    _initialized = true;
    return true;
}

bool LatexOCRImpl::loadTokenizer() {
    _tokenStrDB.clear();
    std::ifstream in(_tokenizerPath, std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "formula tokenizer %s cannot be read\n", _tokenizerPath.c_str());
        return false;
    }
    try {
        const nlohmann::json doc = nlohmann::json::parse(in);
        if (!doc.is_object() || !doc.contains("model") || !doc["model"].is_object() || !doc["model"].contains("vocab") ||
            !doc["model"]["vocab"].is_object()) {
            std::fprintf(stderr, "formula tokenizer %s has no model.vocab\n", _tokenizerPath.c_str());
            return false;
        }
        for (const auto& [token, id] : doc["model"]["vocab"].items()) {
            if (!id.is_number_integer()) {
                std::fprintf(stderr, "formula tokenizer %s: id of '%s' is not an integer\n", _tokenizerPath.c_str(),
                             token.c_str());
                _tokenStrDB.clear();
                return false;
            }
            _tokenStrDB.emplace(id.get<int32_t>(), token); // the first entry of an id stays
        }
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "formula tokenizer %s cannot be parsed: %s\n", _tokenizerPath.c_str(), e.what());
        _tokenStrDB.clear();
        return false;
    }
    return !_tokenStrDB.empty();
}

std::string LatexOCRImpl::recognize(const cv::Mat& image, const CancelCallback& cancel) {
    if (!_initialized || image.empty() || image.type() != CV_8UC3)
        return {};
    try {
        if (cancelled(cancel))
            return {};
        const std::vector<float> data = pre_process(image.clone());
        if (data.empty() || cancelled(cancel))
            return {};
        const cv::Mat states = _encoder.run(data.data(), 3, _inputHeight, _inputWidth, cancel);
        if (states.empty())
            return {};
        tokenIds.clear();
        tokenIds.push_back(_startTokenId);
        for (;;) {
            if (cancelled(cancel))
                return {};
            // A step always runs to its end; cancellation is honoured between steps.
            const std::optional<int> next = _decoder.run(tokenIds, states, {});
            if (!next)
                return {}; // the decoder failed: no partial text
            tokenIds.push_back(*next);
            if (int(tokenIds.size()) >= _maxTokenCount || *next == _endTokenId) {
                if (cancelled(cancel))
                    return {};
                return tokenTostr(tokenIds);
            }
        }
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "formula recognition failed: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formula recognition failed: %s\n", e.what());
    }
    return {};
}

std::vector<float> LatexOCRImpl::pre_process(cv::Mat image) const {
    if (image.rows != _inputHeight || image.cols != _inputWidth)
        image = PillowResize::resize(image, cv::Size(_inputWidth, _inputHeight), PillowResize::Filter::Bicubic);
    if (image.empty())
        return {};
    cv::Mat floats;
    image.convertTo(floats, CV_32FC3, 1.0);
    const int rows = floats.rows;
    const int cols = floats.cols;
    std::vector<float> out(size_t(3) * size_t(rows) * size_t(cols), 0.0f);
    float* dst = out.data();
    cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range& range) {
        CV_Assert(floats.type() == CV_32FC3);
        for (int i = range.start; i < range.end; ++i) {
            const float* row = floats.ptr<float>(i);
            for (int j = 0; j < cols; ++j) {
                for (int c = 0; c < 3; ++c) {
                    const float v = row[j * 3 + c] * kByteScale - 0.5f;
                    dst[size_t(c) * size_t(rows) * size_t(cols) + size_t(i) * size_t(cols) + size_t(j)] = v + v;
                }
            }
        }
    });
    return out;
}

std::string LatexOCRImpl::tokenTostr(const std::vector<int>& ids) const {
    bool afterControlWord = false;
    for (int id : ids) {
        const auto it = _tokenStrDB.find(id);
        if (it == _tokenStrDB.end()) // an id without text adds nothing
            continue;
        const std::string& piece = it->second;
        // A control word and a letter that the model joined without its space
        // mark would read as another, unknown command: \partial t, not \partialt.
        if (afterControlWord && !piece.empty() && std::isalpha(static_cast<unsigned char>(piece[0])))
            tokenText << ' ';
        tokenText << piece;
        const size_t start = piece.rfind("\xC4\xA0", 0) == 0 ? 2 : 0; // past a space mark
        afterControlWord = piece.size() > start + 1 && piece[start] == '\\' &&
                           std::all_of(piece.begin() + long(start) + 1, piece.end(),
                                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    }
    std::string text = tokenText.str();
    tokenText.str(std::string());
    tokenText.clear();

    replaceAll(text, "\xC4\xA0", " "); // "Ġ" marks a space before a word
    for (const char* special : {"<mask>", "<unk>", "<pad>", "<s>", "</s>"})
        replaceAll(text, special, "");
    static const std::pair<const char*, const char*> kTidy[] = {
        {" .", "."},   {" ?", "?"},     {" !", "!"},     {" ,", ","},     {" ' ", "'"},
        {" n't", "n't"}, {" 'm", "'m"}, {" 's", "'s"}, {" 've", "'ve"}, {" 're", "'re"},
    };
    for (const auto& [find, by] : kTidy)
        replaceAll(text, find, by);
    return text;
}

} // namespace Ovex

LatexOCR::LatexOCR(const std::string& encoderModelPath, const std::string& decoderModelPath,
                   const std::string& tokenizerPath)
    : _impl(std::make_unique<Ovex::LatexOCRImpl>(encoderModelPath, decoderModelPath, tokenizerPath)) {}

LatexOCR::~LatexOCR() = default;

bool LatexOCR::init() {
    try {
        return _impl && _impl->init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formula engine cannot start: %s\n", e.what());
        return false;
    }
}

std::string LatexOCR::recognize(const cv::Mat& image, const Ovex::CancelCallback& cancel) {
    if (!_impl || image.empty())
        return {};
    return _impl->recognize(image, cancel);
}
