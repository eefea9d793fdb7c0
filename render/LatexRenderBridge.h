#pragma once

#include "render/LatexRenderStyle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class LaTeXEngine;
class QString;

namespace tex {
class TeXRender;
}

// The one gate to the typesetting engine: starts it once per process and
// renders LaTeX through it, one render at a time. Any thread may call it.
//
// The start-up state sits under a short-held mutex; the attempt itself runs
// outside it (Initializing keeps it single) and renders have their own mutex,
// so the main thread never waits behind a start-up or a render to learn
// whether the engine is ready.
class LatexRenderBridge
{
public:
    enum State : int32_t { Idle = 0, Initializing = 1, Ready = 2, Failed = 3 };

    // Lives as long as the process: pool tasks may still use it at exit.
    static LatexRenderBridge &instance();

    // Makes sure start-up runs in the background; onFinished (may be empty)
    // is called once on the main thread with the outcome.
    void startBackgroundInit(std::function<void(bool)> onFinished);

    // Blocks until start-up has ended, running it here when nobody started it.
    bool waitUntilReady();
    // Never waits: true once start-up has succeeded.
    bool isReady() const;
    State state() const;

    // The laid-out formula, or null with `error` set.
    std::shared_ptr<tex::TeXRender> render(std::string latexUtf8, const LatexRenderStyle &style, std::string &error);
    // The same, with insets grown so that drawing it at its own size shows all
    // its ink (arrow barbs, dots below the baseline): what previews draw.
    std::shared_ptr<tex::TeXRender> renderInkFitted(std::string latexUtf8, const LatexRenderStyle &style,
                                                    std::string &error);

    // Set once during start-up, never replaced: safe to use after isReady().
    std::shared_ptr<LaTeXEngine> engine() const;

    // Seams for tests and diagnostics. The folder lookup replaces the
    // resource lookups; the attempt hook runs on the attempt's thread before
    // it starts; holding the render lock keeps every render waiting.
    using FolderLookup = std::function<void(QString &resourceDir, QString &fontconfigDir)>;
    void setFolderLookup(FolderLookup lookup);
    void setAttemptHook(std::function<void()> hook);
    std::unique_lock<std::mutex> holdRenderLock() { return std::unique_lock(renderMutex); }

private:
    struct Folders
    {
        std::string resource;
        std::string fontconfig;
        bool found = false;
    };

    LatexRenderBridge() = default;

    Folders locateFolders();
    bool initializeEngine(const Folders &folders);
    void finishInit(bool result);
    static void postCallbacks(std::vector<std::function<void(bool)>> callbacks, bool value);

    mutable std::mutex mutex;
    std::condition_variable condition;
    State state_ = Idle;
    std::vector<std::function<void(bool)>> waiters;
    std::shared_ptr<LaTeXEngine> engine_;
    std::atomic<bool> ready{false};
    FolderLookup folderLookup;
    std::function<void()> attemptHook;

    std::mutex renderMutex;
};
