#pragma once

#include "recognition/managers/OcrSession.h"
#include "recognition/managers/OcrTypes.h"

#include <QList>
#include <QObject>

#include <functional>

// What the formula and text managers share: the engine start, the history of
// captures (newest first), the queue that recognises one capture at a time on
// the recognition thread, and the clean-up at exit. Main thread only, except
// the task bodies of the subclasses.
class OcrCaptureManager : public QObject {
    Q_OBJECT
public:
    // Records whose capture is kept in full; older finished records keep a
    // thumbnail, so a day of captures does not grow memory without bound.
    static constexpr int kFullImageRecords = 50;
    // The box the thumbnails of older records fit in: a result row's.
    static constexpr int kThumbnailWidth = 200;
    static constexpr int kThumbnailHeight = 128;

    ~OcrCaptureManager() override;

    OcrSessionState sessionState() const { return m_session.state(); }

    // Starts the engine, or reports the session's outcome through
    // sessionInitialized.
    void initSession();
    // Queues a capture; none when the session is not Ready or the capture is
    // too small.
    OcrResultRecordPtr addCapture(const QImage& capture);
    // Withdraws a record (a removed row).
    virtual void removeRecord(const OcrResultRecordPtr& record) = 0;
    // All records, newest first.
    QList<OcrResultRecordPtr> records() const { return m_records; }

signals:
    void ocrResultListUpdated();
    void sessionInitialized(bool success);

protected:
    struct Profile {
        const char* logPrefix;       // "Formula OCR", "Text OCR"
        int maxSide;                 // captures are scaled down to this
        QList<QColor> palette;       // the rows' tag colours
        QString failureFileName;     // the kept capture of a failed record
    };

    OcrCaptureManager(Profile profile, QObject* parent);

    // Set by the subclass's loadModels.
    void setModelsConfigured(bool configured) { m_modelsConfigured = configured; }
    // The engine start, run on the recognition thread under the engine lock.
    virtual std::function<bool()> engineStarter() const = 0;
    // Runs the record's recognition on the recognition thread; the subclass
    // hands the outcome back to its own finishTask.
    virtual void startTask(const OcrResultRecordPtr& record) = 0;

    void doNextOcrTask();
    // The current task has ended (result stored or dropped): clear it and
    // start the next.
    void finishCurrentTask();
    // Saves the capture of a failed record; the path, or empty when nothing
    // was written. The file is removed at exit.
    QString keepFailedCapture(const QImage& image);
    static void copyToClipboard(const QString& text);

    QList<OcrResultRecordPtr> m_records;
    QList<OcrResultRecordPtr> m_pendingRecords;
    OcrResultRecordPtr m_currentRecord;

private:
    QColor nextTagColor() const;
    void reduceOldCaptures();
    // At exit: cancel what is queued or running and wait for the thread, so
    // no task outlives the manager or its engine.
    void cancelForExit();

    Profile m_profile;
    OcrSession m_session;
    bool m_modelsConfigured = false;
    QString m_keptFailureFile;
};
