/*
 * Finds the shared library that holds the recognition engines, loads it with QLibrary and asks its
 * exported entry function for the engine factory. load() tries the candidate paths in order and
 * stops at the first file that exists, whether or not that file turns out usable.
 * recognitionEngines() runs load() once for the process and answers later calls from the kept
 * result, success or failure alike.
 */
#include "recognition/managers/RecognitionEngineModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace {

constexpr char kModuleFile[] = "tarvequillo_recognition.so";

QStringList candidatePaths() {
    QStringList paths;
    const QString folder = QCoreApplication::applicationDirPath();
    // Without an application object the folder is empty; skipping it avoids a path at the file
    // system root.
    if (!folder.isEmpty()) {
        paths << folder + QLatin1Char('/') + QLatin1String(kModuleFile)
              << folder + QStringLiteral("/../lib/tarvequillo/") + QLatin1String(kModuleFile);
    }
#ifdef TQ_RECOGNITION_MODULE_BUILD_PATH
    paths << QStringLiteral(TQ_RECOGNITION_MODULE_BUILD_PATH);
#endif
    return paths;
}

// Never unloaded: engines and their runtime's threads live to the end. Held
// here (volatile: a store nothing reads would be dropped) so the library
// object stays reachable for the whole run.
QLibrary* volatile moduleLibrary = nullptr;

struct Loaded {
    const recognition::EngineFactory* factory = nullptr;
    QString problem;
};

Loaded load() {
    Loaded loaded;
    const QStringList paths = candidatePaths();
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        auto* library = new QLibrary(path);
        moduleLibrary = library;
        // Set before resolve(), which loads the library on demand.
        library->setLoadHints(QLibrary::PreventUnloadHint);
        using Entry = const recognition::EngineFactory* (*)(int);
        // Null when loading fails as well as when the symbol is absent.
        const auto entry = reinterpret_cast<Entry>(library->resolve("tarvequilloRecognitionEngines"));
        if (!entry) {
            loaded.problem = QStringLiteral("cannot load the recognition engines: %1").arg(library->errorString());
            return loaded;
        }
        loaded.factory = entry(recognition::kEngineInterfaceVersion);
        if (!loaded.factory)
            loaded.problem = QStringLiteral("the recognition engines at %1 are of another version").arg(path);
        return loaded;
    }
    loaded.problem = QStringLiteral("the recognition engines (%1) were not found; looked in: %2")
                         .arg(QLatin1String(kModuleFile), paths.join(QStringLiteral(", ")));
    return loaded;
}

} // namespace

const recognition::EngineFactory* recognitionEngines(QString* problem) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads that arrive during the first load wait here, so they read a finished result.
    std::call_once(once, [] {
        loaded = load();
        if (!loaded.factory)
            qWarning("%s", qPrintable(loaded.problem));
    });
    if (problem)
        *problem = loaded.problem;
    return loaded.factory;
}
