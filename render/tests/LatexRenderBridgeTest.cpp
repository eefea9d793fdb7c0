// Each case needs a bridge that has not started yet: CTest runs every case
// in a process of its own.
#include "render/LatexRenderBridge.h"
#include "cmake/TqQtWait.h"

#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"

#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

// Makes the application object on first use and keeps it until the process ends. QCoreApplication
// holds on to references to argc and argv, so both must live as long as it does; as plain locals
// they would dangle once this returns.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "workspace_bridge_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = new QCoreApplication(argc, argv);
    return *application;
}

// Every case works on the one process-wide bridge, and SetUp makes sure the application object
// exists before a case touches it.
struct LatexRenderBridgeTest : ::testing::Test
{
    void SetUp() override { app(); }
    LatexRenderBridge &bridge() { return LatexRenderBridge::instance(); }

    // Renders and returns the formula's exported bytes, so that two styles can be compared by what
    // they produce. A failed render gives an empty vector, and two failures would compare equal:
    // check that one side is not empty first.
    std::vector<uint8_t> viewState(const std::string &latex, const LatexRenderStyle &style)
    {
        std::string error;
        auto formula = bridge().render(latex, style, error);
        std::vector<uint8_t> bytes;
        if (formula)
            bridge().engine()->exportViewState(formula, bytes);
        return bytes;
    }
};

TEST_F(LatexRenderBridgeTest, RenderBeforeAnyStartUpStartsTheEngineOnTheCallingThread)
{
    // The rest proves nothing if the engine was started earlier, so the case stops here unless the
    // bridge is still idle.
    ASSERT_EQ(bridge().state(), LatexRenderBridge::Idle);
    EXPECT_FALSE(bridge().isReady());
    std::string error;
    auto formula = bridge().render("\\frac{a}{b}", {}, error);
    ASSERT_TRUE(formula) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_GT(formula->getWidth(), 0);
    EXPECT_EQ(bridge().state(), LatexRenderBridge::Ready);
    EXPECT_TRUE(bridge().isReady());
    EXPECT_TRUE(bridge().engine());
}

TEST_F(LatexRenderBridgeTest, SourcesThatAreEmptyMalformedOrWrong)
{
    // With the engine already up, a failed render below can only come from its source.
    ASSERT_TRUE(bridge().waitUntilReady());
    struct Case
    {
        std::string source;
        bool succeeds;
        const char *message;  // null: the engine's own, not empty
    };
    // The explicit lengths keep the bytes after a NUL. In "x\0}}}" the NUL ends the source, so the
    // stray braces do no harm, though "a}" fails. A NUL in first place is rejected, while an empty
    // source succeeds. The bytes ED A0 80 would encode the surrogate U+D800, which UTF-8 forbids.
    const Case cases[] = {
        {"", true, ""},
        {std::string("x\0}}}", 5), true, ""},
        {"\xED\xA0\x80", false, "Invalid UTF-8 in LaTeX source"},
        {std::string("\0x", 2), false, "Invalid UTF-8 in LaTeX source"},
        {"a}", false, nullptr},
    };
    for (const Case &c : cases) {
        // The marker shows whether render wrote to the string: success must leave it alone,
        // failure must replace it.
        std::string error = "kept";
        auto formula = bridge().render(c.source, {}, error);
        EXPECT_EQ(bool(formula), c.succeeds) << c.source;
        if (c.succeeds)
            EXPECT_EQ(error, "kept");
        else if (c.message)
            EXPECT_EQ(error, c.message);
        else
            EXPECT_FALSE(error.empty() || error == "kept");
        EXPECT_TRUE(bridge().isReady());
    }
    std::string error;
    EXPECT_TRUE(bridge().render("a", {}, error)) << "a parse error leaves the bridge usable";
}

TEST_F(LatexRenderBridgeTest, OutOfRangeStyleCodesCountAsNormal)
{
    LatexRenderStyle normal;
    LatexRenderStyle odd;
    odd.letterFontStyle = 7;
    odd.numberFontStyle = -1;
    odd.renderMode = 9;
    LatexRenderStyle bold;
    bold.letterFontStyle = 1;
    // The source has a letter and digits, so both the letter and the number style take part.
    const auto plain = viewState("x+12", normal);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(viewState("x+12", odd), plain);
    // Shows that the exported bytes do depend on the style; without this the equality above could
    // hold for any style.
    EXPECT_NE(viewState("x+12", bold), plain);
}

TEST_F(LatexRenderBridgeTest, MissingFolderFailsOnceAndForAll)
{
    int attempts = 0;
    // Both hooks must be in place before the first start, because the single attempt uses them.
    bridge().setFolderLookup([](QString &resource, QString &fontconfig) {
        resource = QStringLiteral("/nonexistent/resource");
        fontconfig = QString();
    });
    bridge().setAttemptHook([&] { ++attempts; });
    EXPECT_FALSE(bridge().waitUntilReady());
    EXPECT_EQ(bridge().state(), LatexRenderBridge::Failed);
    std::string error;
    EXPECT_FALSE(bridge().render("x", {}, error));
    EXPECT_EQ(error, "LaTeX engine failed to initialize");
    // Empty until the callback runs, which tells "not called yet" from "called with false".
    std::optional<bool> outcome;
    bridge().startBackgroundInit([&](bool ok) { outcome = ok; });
    EXPECT_FALSE(outcome.has_value()) << "called back after the current event";
    TQ_TRY_VERIFY(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(bridge().isReady());
    // The wait, the render and the background start each asked for the engine, yet only the first
    // made an attempt.
    EXPECT_EQ(attempts, 1);
}

TEST_F(LatexRenderBridgeTest, BackgroundStartsDuringOneAttemptShareIt)
{
    // The hook blocks on this promise, which holds the attempt open while the four starts below
    // are made.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Atomic because the hook runs on another thread: on this one it would block before reaching
    // the release.
    std::atomic<int> attempts = 0;
    bridge().setAttemptHook([&, released] {
        ++attempts;
        released.wait();
    });
    // Records each callback's index along with its outcome, so the comparison below also checks
    // that callbacks come in the order of the starts.
    std::vector<std::pair<int, bool>> calls;
    for (int i = 0; i < 3; ++i)
        bridge().startBackgroundInit([&calls, i](bool ok) { calls.emplace_back(i, ok); });
    // A start without a callback must be accepted and must not disturb the other three.
    bridge().startBackgroundInit({});

    // The main thread learns the state without waiting for the attempt.
    EXPECT_EQ(bridge().state(), LatexRenderBridge::Initializing);
    EXPECT_FALSE(bridge().isReady());
    EXPECT_FALSE(bridge().engine() && bridge().isReady());

    release.set_value();
    TQ_TRY_COMPARE(calls.size(), size_t(3));
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}}));
    EXPECT_EQ(attempts.load(), 1);
    EXPECT_TRUE(bridge().isReady());

    // After the end: once, with the current readiness, after the current event.
    bool late = false;
    bridge().startBackgroundInit([&](bool ok) { late = ok; });
    EXPECT_FALSE(late);
    TQ_TRY_VERIFY(late);
}

TEST_F(LatexRenderBridgeTest, RenderDuringAnAttemptWaitsForIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bridge().setAttemptHook([released] { released.wait(); });
    bridge().startBackgroundInit({});
    // The main thread runs no event loop while result() blocks, so the waiting render must finish
    // without any help from it.
    auto pending = QtConcurrent::run([this] {
        std::string error;
        return bool(bridge().render("y", {}, error));
    });
    // Must come before result(): the attempt waits for this release and the render waits for the
    // attempt, so the other order would hang.
    release.set_value();
    EXPECT_TRUE(pending.result());
    EXPECT_EQ(bridge().state(), LatexRenderBridge::Ready);
}

// Nothing starts the engine beforehand, so the first renders also compete to start it. Three
// rounds of eight sources give 24 tasks.
TEST_F(LatexRenderBridgeTest, ConcurrentRendersFromPoolThreadsAllSucceed)
{
    const std::vector<std::string> sources{"\\frac{a}{b}", "\\sqrt{x^2+1}", "\\sum_{i=0}^n i", "\\alpha+\\beta",
                                           "\\begin{matrix}a&b\\\\c&d\\end{matrix}", "e^{i\\pi}+1=0",
                                           "\\int_0^1 f(x)\\,dx", "\\left(\\frac{1}{2}\\right)"};
    std::vector<QFuture<int>> tasks;
    for (int round = 0; round < 3; ++round) {
        for (const std::string &s : sources) {
            tasks.push_back(QtConcurrent::run([this, s] {
                std::string error;
                auto formula = bridge().render(s, {}, error);
                // A failed render counts as -1, so the single check for a width above 0 catches it
                // as well as an empty picture.
                return formula ? formula->getWidth() : -1;
            }));
        }
    }
    // Tasks were added round by round in source order, so the remainder finds the source: task 10
    // has 10 % 8 = 2, the sum.
    for (size_t i = 0; i < tasks.size(); ++i)
        EXPECT_GT(tasks[i].result(), 0) << sources[i % sources.size()];
}

} // namespace
