/*
 * Tests the process-wide preview cache against the real typesetting engine. A request starts a
 * background job, pixmapReady announces its pixmap, and cachedPixmap then returns it for that
 * formula and pixel ratio. Between them the tests cover the sharing of jobs, remembered failures,
 * clearing during a render and eviction. Because cache and engine are shared singletons, each test
 * starts from a cleared cache and waits for its jobs at the end.
 */
#include "WindowsTestSupport.h"

#include "recognition/windows/PreviewRenderJobs.h"
#include "recognition/windows/SymbolLatexPreviewCache.h"
#include "render/LatexRenderBridge.h"

#include <QSignalSpy>

namespace {

struct PreviewCache : ::testing::Test {
    void SetUp() override
    {
        // The application has to exist before the engine starts, and without a working engine no
        // test here can mean anything.
        windowsApp();
        ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
        cache.clear();
    }
    // Leaves no render job running into the next test, which uses the same cache.
    void TearDown() override { PreviewRenderJobs::waitForAll(); }

    // Waits until nothing of the key is in flight any more.
    bool settled(const QString &latex, double ratio)
    {
        return QTest::qWaitFor([&] { return !cache.isPending(latex, ratio); }, 30000);
    }

    SymbolLatexPreviewCache &cache = SymbolLatexPreviewCache::instance();
};

TEST_F(PreviewCache, RendersOncePerKeyAtEachRatio)
{
    QSignalSpy ready(&cache, &SymbolLatexPreviewCache::pixmapReady);
    // The job counter runs on across tests and clear(), so only differences from this value are
    // compared.
    const int before = cache.startedJobs();
    cache.request(QStringLiteral("\\alpha"), 1.0);
    cache.request(QStringLiteral("\\alpha"), 1.0);
    cache.request(QStringLiteral("\\alpha"), 2.0);
    // An empty formula starts no job: of the four requests only one per ratio counts, which makes
    // 2.
    cache.request(QString(), 1.0);
    EXPECT_EQ(cache.startedJobs() - before, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 2; }, 30000));
    const QPixmap one = cache.cachedPixmap(QStringLiteral("\\alpha"), 1.0);
    const QPixmap two = cache.cachedPixmap(QStringLiteral("\\alpha"), 2.0);
    // The preview is 48 logical pixels square, hence 96 device pixels at a ratio of 2.
    EXPECT_EQ(one.size(), QSize(48, 48));
    EXPECT_EQ(two.size(), QSize(96, 96));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    // White disc, transparent corners, the formula in dark ink.
    const QImage image = one.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // Near the top of the disc at its middle column, above the formula, so only the white
    // background shows.
    EXPECT_EQ(image.pixel(24, 4), qRgb(255, 255, 255));
    EXPECT_GT(darkPixels(image), 10);
    cache.request(QStringLiteral("\\alpha"), 1.0);
    EXPECT_EQ(cache.startedJobs() - before, 2);
    EXPECT_EQ(SymbolLatexPreviewCache::cacheKey(QStringLiteral("x"), 1.5), QStringLiteral("x|1.50"));
}

TEST_F(PreviewCache, FailedKeyIsNotRetriedUntilClear)
{
    QSignalSpy ready(&cache, &SymbolLatexPreviewCache::pixmapReady);
    // The unmatched brace makes the formula fail to parse.
    const QString broken = QStringLiteral("a}");
    const int before = cache.startedJobs();
    cache.request(broken, 1.0);
    ASSERT_TRUE(settled(broken, 1.0));
    EXPECT_TRUE(cache.hasFailed(broken, 1.0));
    cache.request(broken, 1.0);
    EXPECT_EQ(cache.startedJobs() - before, 1);
    // A failure is recorded but not announced by pixmapReady.
    EXPECT_EQ(ready.size(), 0);
    cache.clear();
    cache.request(broken, 1.0);
    EXPECT_EQ(cache.startedJobs() - before, 2);
}

TEST_F(PreviewCache, ClearDropsJobsInFlight)
{
    QSignalSpy ready(&cache, &SymbolLatexPreviewCache::pixmapReady);
    {
        // Holding the render lock keeps the jobs from finishing before the cache is cleared; the
        // end of this scope lets them go on.
        auto hold = LatexRenderBridge::instance().holdRenderLock();
        cache.request(QStringLiteral("y"), 1.0);
        cache.clear();
        EXPECT_FALSE(cache.isPending(QStringLiteral("y"), 1.0));
        cache.request(QStringLiteral("y"), 1.0); // a new job for the same key
        EXPECT_TRUE(cache.isPending(QStringLiteral("y"), 1.0));
        cache.clear();
    }
    cache.request(QStringLiteral("z"), 1.0);
    ASSERT_TRUE(ready.wait(30000));
    // Only the job after the last clear lands.
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().at(0).toString(), QStringLiteral("z"));
    // Handles events still queued, so that a late result of a dropped job would show up in the
    // check below.
    QTest::qWait(0);
    EXPECT_TRUE(cache.cachedPixmap(QStringLiteral("y"), 1.0).isNull());
}

TEST_F(PreviewCache, KeepsTheMostRecentlyUsed256)
{
    QSignalSpy ready(&cache, &SymbolLatexPreviewCache::pixmapReady);
    // Jobs may finish in any order, so the order of use is set by the lookups below and not by
    // these requests.
    for (int i = 0; i < 256; ++i)
        cache.request(QString::number(i), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 256; }, 120000));
    // Look them up in order, then touch the oldest: the second is the one to go.
    for (int i = 0; i < 256; ++i)
        ASSERT_FALSE(cache.cachedPixmap(QString::number(i), 1.0).isNull()) << i;
    EXPECT_FALSE(cache.cachedPixmap(QStringLiteral("0"), 1.0).isNull());
    // The loop leaves 0 as the least recently used; looking it up again moves it to the end and
    // leaves 1 there. The 257th entry therefore pushes out 1 while 0 stays.
    cache.request(QStringLiteral("256"), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 257; }, 30000));
    EXPECT_FALSE(cache.cachedPixmap(QStringLiteral("0"), 1.0).isNull());
    EXPECT_TRUE(cache.cachedPixmap(QStringLiteral("1"), 1.0).isNull());
    EXPECT_FALSE(cache.cachedPixmap(QStringLiteral("256"), 1.0).isNull());
}

} // namespace
