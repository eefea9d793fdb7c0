/*
 * Starts the typesetting engine once, in the background or on the first thread that needs it, and
 * renders LaTeX through it. The state moves from Idle to Initializing under the mutex, the attempt
 * runs unlocked, and finishInit stores the outcome, wakes blocked threads and hands the waiting
 * callbacks on. Ready and Failed are final, so a failed start is not tried again. Rendering first
 * waits for that outcome and then takes a separate lock.
 */
#include "render/LatexRenderBridge.h"

#include "ui/fonts/FontFileLookup.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"
#include "render/LatexResourceFolders.h"
#include "platform/ReleaseFreedMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QString>
#include <QThreadPool>

#include <cstdlib>

namespace {

// Codes outside 1 to 3 fall back to 0: 3 stays 3, while 4 and -1 become 0.
int styleCode(int32_t code)
{
    return code >= 1 && code <= 3 ? code : 0;
}

int modeCode(int32_t mode)
{
    return mode == 1 || mode == 2 ? mode : 0;
}

// fontconfig reads the variable at its own start, which Qt has usually
// passed already; it is kept for the font layer's later readers. Writing it
// only on a change keeps a second start from racing readers elsewhere.
void exportFontconfigPath(const std::string &folder)
{
    const QByteArray encoded = QFile::encodeName(QString::fromStdString(folder));
    // Qt's own calls take its environment lock, which qgetenv and qputenv honour.
    if (qgetenv("FONTCONFIG_PATH") == encoded)
        return;
    qputenv("FONTCONFIG_PATH", encoded);
}

// Looks up the installed face, or takes a substitute for the same face when Times New Roman is
// missing.
std::string textFontPath(const char *face)
{
    if (isTimesNewRomanInstalled())
        return fontFilePathForFamily(face);
    return timesNewRomanSubstitutes(QString::fromUtf8(face)).toStdString();
}

} // namespace

LatexRenderBridge &LatexRenderBridge::instance()
{
    static auto *bridge = new LatexRenderBridge();
    return *bridge;
}

void LatexRenderBridge::setFolderLookup(FolderLookup lookup)
{
    std::lock_guard lock(mutex);
    folderLookup = std::move(lookup);
}

void LatexRenderBridge::setAttemptHook(std::function<void()> hook)
{
    std::lock_guard lock(mutex);
    attemptHook = std::move(hook);
}

LatexRenderBridge::State LatexRenderBridge::state() const
{
    std::lock_guard lock(mutex);
    return state_;
}

bool LatexRenderBridge::isReady() const
{
    return ready.load(std::memory_order_acquire);
}

std::shared_ptr<LaTeXEngine> LatexRenderBridge::engine() const
{
    std::lock_guard lock(mutex);
    return engine_;
}

LatexRenderBridge::Folders LatexRenderBridge::locateFolders()
{
    FolderLookup lookup;
    {
        // Copied under the lock and called after it, so a lookup that asks the bridge for its
        // state does not deadlock.
        std::lock_guard lock(mutex);
        lookup = folderLookup;
    }
    QString resource;
    QString fontconfig;
    if (lookup) {
        lookup(resource, fontconfig);
    } else {
        resource = latexResourceDir();
        fontconfig = latexFontconfigDir();
    }
    Folders folders;
    // The tests for empty names are needed because QDir takes an empty path as the current
    // directory, which would pass as existing.
    folders.found = !resource.isEmpty() && QDir(resource).exists() && !fontconfig.isEmpty() && QDir(fontconfig).exists();
    if (folders.found) {
        folders.resource = resource.toStdString();
        folders.fontconfig = fontconfig.toStdString();
        exportFontconfigPath(folders.fontconfig);
    }
    return folders;
}

// Does the work of one attempt without holding the mutex. The hook runs even if the folders were
// not found, and it must not call waitUntilReady: the state is Initializing, and this thread is
// the one that has to end it.
bool LatexRenderBridge::initializeEngine(const Folders &folders)
{
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex);
        hook = attemptHook;
    }
    if (hook)
        hook();
    if (!folders.found)
        return false;
    std::shared_ptr<LaTeXEngine> engine = LaTeXEngine::instance();
    if (!engine)
        return false;
    {
        // Stored before init runs, so a non-null engine() alone does not mean that the engine is
        // usable; isReady tells that.
        std::lock_guard lock(mutex);
        engine_ = engine;
    }
    return engine->init(folders.resource, textFontPath("Times New Roman"), textFontPath("Times New Roman Bold"),
                        textFontPath("Times New Roman Italic"), textFontPath("Times New Roman Bold Italic"));
}

// Ends the attempt for both ways of starting. State and waiters change under one lock, so a
// callback is either in the list taken here or its caller already sees the final state; none is
// lost or called twice.
void LatexRenderBridge::finishInit(bool result)
{
    std::vector<std::function<void(bool)>> callbacks;
    {
        std::lock_guard lock(mutex);
        state_ = result ? Ready : Failed;
        // Published after the engine pointer: a reader that sees it true
        // also sees the engine.
        ready.store(result, std::memory_order_release);
        callbacks.swap(waiters);
    }
    condition.notify_all();
    postCallbacks(std::move(callbacks), result);
}

// With an application object the callbacks are queued to its thread, even when called from that
// thread, so they run only after control returns to the event loop. Without one they run right
// here on the calling thread.
void LatexRenderBridge::postCallbacks(std::vector<std::function<void(bool)>> callbacks, bool value)
{
    if (callbacks.empty())
        return;
    auto callAll = [callbacks = std::move(callbacks), value] {
        for (const auto &callback : callbacks)
            callback(value);
    };
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(callAll), Qt::QueuedConnection);
    else
        callAll();
}

void LatexRenderBridge::startBackgroundInit(std::function<void(bool)> onFinished)
{
    std::unique_lock lock(mutex);
    // The attempt is over, so the outcome is reported at once and the waiter list, which nobody
    // would empty again, is left alone.
    if (state_ == Ready || state_ == Failed) {
        const bool value = state_ == Ready;
        lock.unlock();
        std::vector<std::function<void(bool)>> callbacks;
        if (onFinished)
            callbacks.push_back(std::move(onFinished));
        postCallbacks(std::move(callbacks), value);
        return;
    }
    if (onFinished)
        waiters.push_back(std::move(onFinished));
    if (state_ == Initializing)
        return;
    // Set before the lock is released: a second caller then sees Initializing, leaves its callback
    // in the list and starts nothing.
    state_ = Initializing;
    lock.unlock();
    // A process that exits (without tearing down its application object)
    // while the attempt runs would pull the libraries from under it.
    static const bool waitsAtExit = std::atexit([] { LatexRenderBridge::instance().waitUntilReady(); }) == 0;
    Q_UNUSED(waitsAtExit);

    // The folders (and the variable) are settled on the thread that left Idle.
    Folders folders = locateFolders();
    // The task owns its copy of the folders, and the bridge it points to is never destroyed.
    QThreadPool::globalInstance()->start([this, folders = std::move(folders)] {
        finishInit(initializeEngine(folders));
        // The start parses font files and builds tables through buffers it drops.
        platform::releaseFreedMemory();
    });
}

bool LatexRenderBridge::waitUntilReady()
{
    std::unique_lock lock(mutex);
    if (state_ == Ready)
        return true;
    if (state_ == Failed)
        return false;
    if (state_ == Initializing) {
        // The predicate guards against spurious wake-ups and against an attempt that ended before
        // the wait began.
        condition.wait(lock, [this] { return state_ != Initializing; });
        return state_ == Ready;
    }
    // Nobody has started the engine, so this thread makes the attempt itself; callers arriving
    // meanwhile wait on the condition or queue a callback.
    state_ = Initializing;
    lock.unlock();
    const bool result = initializeEngine(locateFolders());
    finishInit(result);
    return result;
}

std::shared_ptr<tex::TeXRender> LatexRenderBridge::render(std::string latexUtf8, const LatexRenderStyle &style,
                                                          std::string &error)
{
    // Waiting comes before the render lock, so a long start-up does not hold that lock.
    if (!waitUntilReady()) {
        error = "LaTeX engine failed to initialize";
        return nullptr;
    }
    std::lock_guard renderLock(renderMutex);
    // An empty source becomes a space; otherwise the check below would take it for a failed
    // conversion.
    if (latexUtf8.empty())
        latexUtf8 = " ";
    const std::wstring source = utf8ToWide(latexUtf8);
    if (source.empty()) {
        error = "Invalid UTF-8 in LaTeX source";
        return nullptr;
    }
    // Line spacing is a third of the font size, for example 8 at size 24, and unknown style or
    // mode codes go in as 0.
    RenderOutcome outcome = engine()->render({.latex = source,
                                              .textWidth = style.textWidth,
                                              .textSize = style.fontSize,
                                              .lineSpace = style.fontSize / 3.0f,
                                              .foreground = style.foreground,
                                              .numberFontStyle = styleCode(style.numberFontStyle),
                                              .letterFontStyle = styleCode(style.letterFontStyle),
                                              .greekFontStyle = styleCode(style.greekFontStyle),
                                              .mode = modeCode(style.renderMode)});
    if (outcome.error) {
        error = outcome.message;
        return nullptr;
    }
    return outcome.render;
}

std::shared_ptr<tex::TeXRender> LatexRenderBridge::renderInkFitted(std::string latexUtf8,
                                                                   const LatexRenderStyle &style, std::string &error)
{
    std::shared_ptr<tex::TeXRender> result = render(std::move(latexUtf8), style, error);
    if (!result)
        return nullptr;
    std::shared_ptr<tex::TeXRender> fitted = engine()->inkFitted(result);
    // If fitting gives nothing, the plain layout is returned, so null means that render itself
    // failed and has set the error.
    return fitted ? fitted : result;
}
