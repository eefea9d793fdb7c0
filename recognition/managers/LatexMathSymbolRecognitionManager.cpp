/*
 * Splits symbol recognition over two threads: the main thread owns the records, the queue and the
 * session, while loading, engine start and recognition run as tasks on ocrTaskPool().
 * ensureSession() must bring the session to Ready before addImage() accepts a drawing. An accepted
 * drawing cancels the earlier ones, goes through doNextOcrTask() to runTask() on the pool, and its
 * result comes back to finishTask() by a queued call. Tasks work on copies of the image,
 * dictionary and model pointer, so the main thread may replace its members meanwhile; cancellation
 * reaches a running task through the record's atomic status.
 */
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/OcrTaskPool.h"
#include "recognition/managers/RecognitionEngineModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <queue>

LatexMathSymbolRecognitionManager& LatexMathSymbolRecognitionManager::instance() {
    static LatexMathSymbolRecognitionManager manager;
    return manager;
}

LatexMathSymbolRecognitionManager::LatexMathSymbolRecognitionManager(QObject* parent) : QObject(parent) {
    // Constructed first, so the thread outlives every manager.
    ocrTaskPool();
    // Without an application object there is no aboutToQuit to connect to, and the destructor
    // alone does the clean-up.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LatexMathSymbolRecognitionManager::cancelForExit);
}

LatexMathSymbolRecognitionManager::~LatexMathSymbolRecognitionManager() { cancelForExit(); }

// Runs at aboutToQuit and again from the destructor. Marking the running record Canceled makes the
// engine's cancel callback return true; waitForDone() then blocks until no task can still use this
// object.
void LatexMathSymbolRecognitionManager::cancelForExit() {
    for (const SymbolRecognitionRecordPtr& record : std::as_const(m_pendingRecords))
        record->status = OcrTaskStatus::Canceled;
    m_pendingRecords.clear();
    if (m_currentRecord)
        m_currentRecord->status = OcrTaskStatus::Canceled;
    ocrTaskPool().waitForDone();
}

// request() returns true only when a start has to be launched; a call made during a start just
// waits for its outcome. The task copies modelLoaded, the paths and m_model here because the
// members belong to the main thread.
void LatexMathSymbolRecognitionManager::ensureSession(const QString& modelPath, const QString& dictionaryPath) {
    if (!m_session.request([this](bool outcome) { emit sessionInitialized(outcome); }))
        return;
    ocrTaskPool().start([this, loadNew = !modelLoaded, modelPath, dictionaryPath, installed = m_model] {
        loadModel(loadNew, modelPath, dictionaryPath, installed);
    });
}

// Runs on the pool thread and leaves the members alone. Each return must post an outcome to the
// main thread, otherwise the session would stay Initializing with its waiters unanswered.
void LatexMathSymbolRecognitionManager::loadModel(bool loadNew, const QString& path, const QString& dictionaryPath,
                                                  const Model& installed) {
    const auto finishLater = [this](bool outcome) {
        QMetaObject::invokeMethod(this, [this, outcome] { finishSession(outcome); }, Qt::QueuedConnection);
    };
    if (!loadNew) {
        bool outcome = false;
        if (installed && *installed) {
            const std::lock_guard lock(ocrEngineMutex);
            outcome = (*installed)->init();
        }
        finishLater(outcome);
        return;
    }
    // An empty dictionary ends the start, since topCandidates() could not name a single label
    // without it.
    const Dictionary dictionary = loadSymbolDictionary(dictionaryPath);
    if (dictionary.isEmpty()) {
        finishLater(false);
        return;
    }
    if (!QFile::exists(path)) {
        qWarning("Symbol OCR model not found: %s", path.toLocal8Bit().constData());
        finishLater(false);
        return;
    }
    const recognition::EngineFactory* engines = recognitionEngines();
    if (!engines) {
        finishLater(false);
        return;
    }
    Model model = std::make_shared<std::unique_ptr<recognition::SymbolEngine>>(engines->symbol(path.toStdString()));
    bool ready = false;
    {
        // The same mutex guards the recognize() calls here and in the formula manager, so an
        // engine start does not overlap with them.
        const std::lock_guard lock(ocrEngineMutex);
        ready = *model && (*model)->init();
    }
    // An engine that failed to start is released here, and applyLoadedModel() receives an empty
    // pointer.
    if (!ready)
        model.reset();
    QMetaObject::invokeMethod(
        this, [this, ready, dictionary, model, path] { applyLoadedModel(ready, dictionary, model, path); },
        Qt::QueuedConnection);
}

void LatexMathSymbolRecognitionManager::applyLoadedModel(bool outcome, const Dictionary& dictionary,
                                                         const Model& model, const QString& path) {
    // The members are set before finishSession(), because a listener to sessionInitialized may
    // call addImage() at once and that needs m_model. After a failed load they keep their earlier
    // values.
    if (outcome && model) {
        symbolDictionary = dictionary;
        modelPath = path;
        m_model = model;
        modelLoaded = true;
    }
    finishSession(outcome);
}

void LatexMathSymbolRecognitionManager::finishSession(bool outcome) { m_session.finish(outcome); }

LatexMathSymbolRecognitionManager::Dictionary LatexMathSymbolRecognitionManager::loadSymbolDictionary(
    const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Cannot open symbol dictionary: %s", path.toLocal8Bit().constData());
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        qWarning("Symbol dictionary is not a JSON object: %s", path.toLocal8Bit().constData());
        return {};
    }
    Dictionary dictionary;
    const QJsonObject object = document.object();
    // Keys are label indices as decimal text ("0", "1"), the form topCandidates() looks up. A
    // value that is not a string becomes empty through toString() and is later left out like a
    // missing label.
    for (auto it = object.begin(); it != object.end(); ++it)
        dictionary.insert(it.key(), it.value().toString());
    return dictionary;
}

// A candidateCount below 1 is accepted, but topCandidates() then returns nothing and the record
// ends as Failed.
SymbolRecognitionRecordPtr LatexMathSymbolRecognitionManager::addImage(const QImage& image, int candidateCount) {
    if (m_session.state() != OcrSessionState::Ready || !m_model || image.isNull())
        return {};
    const QImage scaled = scaleUpToMinSide(image, 16);
    if (scaled.isNull()) {
        qWarning("Symbol OCR: capture too small or invalid (%dx%d)", image.width(), image.height());
        return {};
    }
    // Cancelling first empties the queue and clears m_currentRecord, so doNextOcrTask() below can
    // submit the new record without waiting for the old result to come back.
    cancelAll();
    auto record = std::make_shared<SymbolRecognitionRecord>();
    record->image = scaled;
    record->candidateCount = candidateCount;
    m_records.prepend(record);
    m_pendingRecords.append(record);
    reduceOldImages();
    emit ocrResultListUpdated();
    doNextOcrTask();
    return record;
}

void LatexMathSymbolRecognitionManager::cancelAll() {
    bool changed = false;
    const auto cancel = [&changed](const SymbolRecognitionRecordPtr& record) {
        if (record->status != OcrTaskStatus::Canceled) {
            record->status = OcrTaskStatus::Canceled;
            changed = true;
        }
    };
    for (const SymbolRecognitionRecordPtr& record : std::as_const(m_pendingRecords))
        cancel(record);
    m_pendingRecords.clear();
    if (m_currentRecord) {
        cancel(m_currentRecord);
        // The old task may still be running. With the current record cleared, finishTask() sees
        // that its result is stale and drops it.
        m_currentRecord.reset();
    }
    if (changed)
        emit ocrResultListUpdated();
}

void LatexMathSymbolRecognitionManager::reduceOldImages() {
    // Index 50 is the 51st newest record. A 400x200 image shrinks to 200x100, bound by the width.
    // A canceled record may be shrunk while its task still runs, because the task holds its own
    // QImage.
    for (qsizetype i = kFullImageRecords; i < m_records.size(); ++i) {
        SymbolRecognitionRecord& record = *m_records[i];
        const OcrTaskStatus status = record.status;
        if (status == OcrTaskStatus::Pending || status == OcrTaskStatus::Recognizing)
            continue;
        if (record.image.width() > kThumbnailWidth || record.image.height() > kThumbnailHeight)
            record.image = record.image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation);
    }
}

void LatexMathSymbolRecognitionManager::doNextOcrTask() {
    if (m_currentRecord || m_pendingRecords.isEmpty())
        return;
    m_currentRecord = m_pendingRecords.takeFirst();
    m_currentRecord->status = OcrTaskStatus::Recognizing;
    emit ocrResultListUpdated();
    // Without a model the record fails at once, and the recursive call works through the rest of
    // the queue the same way.
    if (!m_model) {
        m_currentRecord->status = OcrTaskStatus::Failed;
        m_currentRecord.reset();
        emit ocrResultListUpdated();
        doNextOcrTask();
        return;
    }
    ocrTaskPool().start([this, record = m_currentRecord, image = m_currentRecord->image,
                         count = m_currentRecord->candidateCount, dictionary = symbolDictionary, model = m_model] {
        const QStringList candidates = runTask(record, image, count, dictionary, model);
        QMetaObject::invokeMethod(
            this, [this, record, candidates] { finishTask(record, candidates); }, Qt::QueuedConnection);
    });
}

QStringList LatexMathSymbolRecognitionManager::runTask(const SymbolRecognitionRecordPtr& record, const QImage& image,
                                                       int candidateCount, const Dictionary& dictionary,
                                                       const Model& model) {
    if (!model || !*model)
        return {};
    const QImage rows = engineImage(image);
    if (rows.isNull()) {
        qWarning("Symbol OCR: invalid image buffer (%dx%d)", image.width(), image.height());
        return {};
    }
    int status = 0;
    std::vector<float> scores;
    {
        const std::lock_guard lock(ocrEngineMutex);
        scores = (*model)->recognize(
            pixelRowsOf(rows), [&record] { return record->status == OcrTaskStatus::Canceled; }, &status);
    }
    // Other status values are judged by the scores alone: empty scores give an empty list, which
    // finishTask() turns into Failed.
    if (status == 2) {
        qWarning("Symbol OCR: engine internal error (%dx%d)", rows.width(), rows.height());
        return {};
    }
    return topCandidates(scores, dictionary, candidateCount);
}

// A result for a record that is no longer current must not clear the newer m_currentRecord, and a
// record canceled meanwhile keeps that status instead of becoming Done or Failed.
void LatexMathSymbolRecognitionManager::finishTask(const SymbolRecognitionRecordPtr& record,
                                                   const QStringList& candidates) {
    if (record == m_currentRecord) {
        if (record->status == OcrTaskStatus::Recognizing) {
            record->candidates = candidates;
            record->status = candidates.isEmpty() ? OcrTaskStatus::Failed : OcrTaskStatus::Done;
            emit ocrResultListUpdated();
        }
        m_currentRecord.reset();
    }
    doNextOcrTask();
}

// Scans the scores once with a heap of at most k entries, weakest on top, instead of sorting them
// all. With k = 2 and scores 0.1, 0.7, 0.4 the heap first holds 0.1 and 0.7, then 0.4 replaces
// 0.1, so the result is label "1" followed by label "2".
QStringList LatexMathSymbolRecognitionManager::topCandidates(const std::vector<float>& scores,
                                                             const Dictionary& dictionary, int k) {
    if (k < 1)
        return {};
    using Entry = std::pair<float, size_t>; // score, index
    // Least pair on top: the lower score, and for equal scores the lower index.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (heap.size() < size_t(k))
            heap.emplace(scores[i], i);
        else if (scores[i] > heap.top().first) {
            // Among equal weakest scores the lowest index goes first: 0.5, 0.5, 0.9 with k = 2
            // drops index 0.
            heap.pop();
            heap.emplace(scores[i], i);
        }
    }
    std::vector<std::pair<float, QString>> kept;
    kept.reserve(heap.size());
    while (!heap.empty()) {
        const auto [score, index] = heap.top();
        heap.pop();
        QString latex = dictionary.value(QString::number(index));
        if (latex == QLatin1String("xiegang"))
            latex = QStringLiteral("/");
        kept.emplace_back(score, latex);
    }
    // The heap hands out its entries weakest first, so they are put in descending order here. Ties
    // compare the final LaTeX text, after the replacement above.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return QString::compare(a.second, b.second, Qt::CaseSensitive) > 0;
    });
    QStringList result;
    for (const auto& entry : kept) {
        // Unnamed labels are dropped after the cut to k, so they use up a place and the result can
        // be shorter than k.
        if (!entry.second.isEmpty())
            result.append(entry.second);
    }
    return result;
}
