// The formula model shipped in resources/models/formula, on captures of
// formulas drawn by our engine and by pdflatex (tests/data/formulas, made by
// tools/formulamodel/fixtures.py; never part of the training data) and on
// real formulas in three printed faces (real-*.png, from the benchmark's
// held-out documents). The model reads only some exactly yet: those are in
// the tables below, and the rest only have to load, run and stay bounded.
#include "TqTestPaths.h"
#include "recognition/LatexOCREngine/src/LatexOCR.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <string>

namespace {

std::string shipped(const char* name) { return std::string(TQ_SOURCE_DIR) + "/resources/models/formula/" + name; }

cv::Mat capture(const std::string& name) {
    const cv::Mat bgr = cv::imread(std::string(TQ_SOURCE_DIR) + "/recognition/LatexOCREngine/tests/data/formulas/" + name,
                                   cv::IMREAD_COLOR);
    cv::Mat rgb;
    if (!bgr.empty())
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

class ShippedFormulaModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = new LatexOCR(shipped("encoder-sim.data"), shipped("decoder.data"), shipped("tokenizer.json"));
        started = engine->init();
    }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
    static LatexOCR* engine;
    static bool started;
};

LatexOCR* ShippedFormulaModel::engine = nullptr;
bool ShippedFormulaModel::started = false;

TEST_F(ShippedFormulaModel, EveryFixtureGivesBoundedOutput) {
    ASSERT_TRUE(started);
    // Something comes (an engine failure gives nothing), and no more than 512
    // decoder steps of at most a long control word each.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TQ_SOURCE_DIR) +
                                                                 "/recognition/LatexOCREngine/tests/data/formulas")) {
        const cv::Mat rgb = capture(entry.path().filename().string());
        ASSERT_FALSE(rgb.empty()) << entry.path();
        const std::string latex = engine->recognize(rgb, {});
        EXPECT_FALSE(latex.empty()) << entry.path();
        EXPECT_LE(latex.size(), 512u * 32u) << entry.path();
    }
}

TEST_F(ShippedFormulaModel, ReadsTheseFormulasRight) {
    ASSERT_TRUE(started);
    // (a+b)^{2} and \left(a+b\right)^{2} draw two pixels apart in height, in
    // pdflatex and in our engine alike, and the model has read them one way
    // or the other from one training run to the next: either reading is right.
    const struct {
        const char* file;
        const char* latex;
        const char* alsoRight = nullptr;
    } cases[] = {
        {"p00.png", "x^{2}+y^{2}=z^{2}"},
        {"p01.png", "\\frac{a}{b}"},
        {"p02.png", "\\sqrt{x+1}"},
        {"p03.png", "\\alpha+\\beta=\\gamma"},
        {"p04.png", "e^{i\\pi}+1=0"},
        {"p05.png", "\\sum_{i=1}^{n}i"},
        {"p06.png", "a_{n}=2n+1"},
        {"p07.png", "\\sin\\theta"},
        {"p08.png", "\\left(a+b\\right)^{2}", "(a+b)^{2}"},
        {"p09.png", "x\\leq y"},
        {"p10.png", "E=mc^{2}"},
        {"p11.png", "f(x)=3x-5"},
        {"t00.png", "x^{2}+y^{2}=z^{2}"},
        {"t01.png", "\\frac{a}{b}"},
        {"t02.png", "\\sqrt{x+1}"},
        {"t03.png", "\\alpha+\\beta=\\gamma"},
        {"t04.png", "e^{i\\pi}+1=0"},
        {"t05.png", "\\sum_{i=1}^{n}i"},
        {"t06.png", "a_{n}=2n+1"},
        {"t07.png", "\\sin\\theta"},
        {"t08.png", "\\left(a+b\\right)^{2}", "(a+b)^{2}"},
        {"t09.png", "x\\leq y"},
        {"t10.png", "E=mc^{2}"},
        {"t11.png", "f(x)=3x-5"},
    };
    for (const auto& c : cases) {
        const std::string read = engine->recognize(capture(c.file), {});
        if (c.alsoRight && read == c.alsoRight)
            continue;
        EXPECT_EQ(read, c.latex) << c.file;
    }
}

TEST_F(ShippedFormulaModel, ReadsRealFormulasInThreeLooks) {
    ASSERT_TRUE(started);
    // Formulas of TeX documents that training never saw, printed in Computer
    // Modern, TeX Gyre Pagella and STIX Two as a PDF viewer shows them and
    // captured with a white margin (the benchmark's documents sets).
    const struct {
        const char* file;
        const char* latex;
    } cases[] = {
        {"real-cm-0.png", "p_{i}^{-1}+p_{j}^{-1}\\geq p_{k}^{-1}"},
        {"real-cm-1.png", "\\Psi(x)=173x^{2}+22\\cos(x)+\\Gamma(x)"},
        {"real-cm-2.png", "1s^{2}2s^{2}2p^{6}3s^{2}3p^{6}3d^{10}4s^{2}4p^{6}4d^{10}"},
        {"real-cm-3.png", "2016\\sin(x)+e^{xy}+\\Gamma."},
        {"real-pagella-0.png", "p_{i}^{-1}+p_{j}^{-1}\\geq p_{k}^{-1}"},
        {"real-pagella-1.png", "\\lim_{n\\to\\infty}\\max(f(n),g(n))=g(n)"},
        {"real-pagella-2.png", "2016\\sin(x)+e^{xy}+\\Gamma."},
        {"real-pagella-3.png", "1s^{2}2s^{2}2p^{6}3s^{2}3p^{6}3d^{10}4s^{2}4p^{6}4d^{10}"},
        {"real-stix2-0.png", "p_{i}^{-1}+p_{j}^{-1}\\geq p_{k}^{-1}"},
        {"real-stix2-1.png", "\\lim_{n\\to\\infty}\\max(f(n),g(n))=g(n)"},
        {"real-stix2-2.png", "\\Psi(x)=173x^{2}+22\\cos(x)+\\Gamma(x)"},
        {"real-stix2-3.png", "2016\\sin(x)+e^{xy}+\\Gamma."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine->recognize(capture(c.file), {}), c.latex) << c.file;
}

} // namespace
