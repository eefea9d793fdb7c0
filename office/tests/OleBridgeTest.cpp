/*
 * Checks that error texts fit their fixed buffer and that pumpOleMessages() lets a WM_QUIT end the
 * Qt event loop only in embedding mode.
 */
#include "office/OleBridge.h"
#include "office/tests/OleTestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

TEST(OleBridge, ErrorTextsAreCutTo255UnitsAndTerminated)
{
    OleEditResult result;
    result.setError(QString(300, QLatin1Char('x')));
    // Of 300 units, 255 are kept at indexes 0 to 254, and index 255 holds the terminator.
    EXPECT_EQ(result.error[254], u'x');
    EXPECT_EQ(result.error[255], 0);
    result.setError(QString());
    EXPECT_EQ(result.error[0], 0);
}

TEST(OleBridge, QuitEndsTheLoopOnlyInEmbeddingMode)
{
    QCoreApplication &app = oleTestApplication();
    EXPECT_FALSE(setOleBridge(nullptr, nullptr));
    QObject host;
    ProbeOleServer server;
    ASSERT_TRUE(setOleBridge(&host, &server));
    ensureOleAsyncWindow();
    HWND window = oleAsyncWindow();
    ensureOleAsyncWindow();
    EXPECT_EQ(oleAsyncWindow(), window);

    // A normal start drops the WM_QUIT and drains on.
    int seen = 0;
    WNDCLASSW wc{};
    // A window procedure cannot capture, so it reaches `seen` through this static pointer.
    static int *counter = nullptr;
    counter = &seen;
    wc.lpfnWndProc = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_USER + 5)
            ++*counter;
        return 0;
    };
    wc.lpszClassName = u"TqBridgeProbe";
    RegisterClassW(&wc);
    HWND probe = CreateWindowExW(0, u"TqBridgeProbe", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    PostQuitMessage(0);
    PostMessageW(probe, WM_USER + 5, 0, 0);
    pumpOleMessages();
    EXPECT_EQ(seen, 1);

    // In embedding mode it ends the event loop.
    server.setEmbeddingMode(true);
    QTimer::singleShot(0, &host, [] {
        PostQuitMessage(0);
        pumpOleMessages();
    });
    // A fallback against hanging: exit code 7 tells this timeout from the 0 of a proper quit.
    QTimer::singleShot(10000, &host, [&app] { app.exit(7); });
    EXPECT_EQ(app.exec(), 0);
    DestroyWindow(probe);
}

} // namespace
