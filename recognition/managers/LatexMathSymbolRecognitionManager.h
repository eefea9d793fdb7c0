#pragma once

#include "recognition/managers/OcrSession.h"
#include "recognition/managers/OcrTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace recognition {
class SymbolEngine;
}

// One whiteboard drawing and its ranked LaTeX candidates. Held weakly by the
// windows that show it (SymbolRecognitionRecordRef).
struct SymbolRecognitionRecord {
    QImage image;
    int candidateCount = 0;
    QStringList candidates;
    std::atomic<OcrTaskStatus> status{OcrTaskStatus::Pending};
};

using SymbolRecognitionRecordPtr = std::shared_ptr<SymbolRecognitionRecord>;
using SymbolRecognitionRecordRef = std::weak_ptr<SymbolRecognitionRecord>;

// Turns one hand-drawn symbol into LaTeX candidates: loads the symbol model
// and its label dictionary, recognises the newest drawing only (a new one
// cancels the others) and keeps the records, newest first.
class LatexMathSymbolRecognitionManager : public QObject {
    Q_OBJECT
public:
    using Dictionary = QHash<QString, QString>;

    // Records whose board image is kept in full; older finished records keep
    // a thumbnail, so a long session of drawing does not grow memory without
    // bound (as the formula and text histories do).
    static constexpr int kFullImageRecords = 50;
    static constexpr int kThumbnailWidth = 200;
    static constexpr int kThumbnailHeight = 128;

    static LatexMathSymbolRecognitionManager& instance();

    // The process-wide manager comes from instance(); tests make their own.
    explicit LatexMathSymbolRecognitionManager(QObject* parent = nullptr);
    ~LatexMathSymbolRecognitionManager() override;

    // Starts the model (once), or reports the outcome through sessionInitialized.
    void ensureSession(const QString& modelPath, const QString& dictionaryPath);
    // Queues the board image, cancelling everything before it; none when the
    // session is not Ready or the image is unusable.
    SymbolRecognitionRecordPtr addImage(const QImage& image, int candidateCount);
    // Marks every queued and the running record Canceled.
    void cancelAll();
    // All records, newest first.
    QList<SymbolRecognitionRecordPtr> results() const { return m_records; }
    OcrSessionState sessionState() const { return m_session.state(); }

    // The best k labels' LaTeX by score (ties: greater LaTeX first); labels
    // without a dictionary entry are left out. Nothing for k below 1.
    static QStringList topCandidates(const std::vector<float>& scores, const Dictionary& dictionary, int k);

signals:
    void ocrResultListUpdated();
    void sessionInitialized(bool success);

private:
    // Shared with the running task, so a task never outlives the model.
    using Model = std::shared_ptr<std::unique_ptr<recognition::SymbolEngine>>;

    void doNextOcrTask();
    void loadModel(bool loadNew, const QString& modelPath, const QString& dictionaryPath, const Model& installed);
    void applyLoadedModel(bool outcome, const Dictionary& dictionary, const Model& model, const QString& modelPath);
    void finishSession(bool outcome);
    void finishTask(const SymbolRecognitionRecordPtr& record, const QStringList& candidates);
    static QStringList runTask(const SymbolRecognitionRecordPtr& record, const QImage& image, int candidateCount,
                               const Dictionary& dictionary, const Model& model);
    static Dictionary loadSymbolDictionary(const QString& path);
    void cancelForExit();
    void reduceOldImages();

    QList<SymbolRecognitionRecordPtr> m_records;
    QList<SymbolRecognitionRecordPtr> m_pendingRecords;
    SymbolRecognitionRecordPtr m_currentRecord;
    OcrSession m_session;
    bool modelLoaded = false;
    QString modelPath;
    Model m_model;
    Dictionary symbolDictionary;
};
