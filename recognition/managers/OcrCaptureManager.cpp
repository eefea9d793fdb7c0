/*
 * Drives captures from arrival to history on the main thread, leaving the engine work to subclass
 * hooks. initSession() runs the function from engineStarter() on the pool and must end in Ready
 * before addCapture() accepts anything. Captures wait in m_pendingRecords, and m_currentRecord
 * marks the one being recognised; the subclass must call finishCurrentTask() when it ends, since
 * that frees the slot and starts the next.
 */
#include "recognition/managers/OcrCaptureManager.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/OcrFailureCapture.h"
#include "recognition/managers/OcrTaskPool.h"
#include "platform/ReleaseFreedMemory.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QThreadPool>

#include <mutex>

OcrCaptureManager::OcrCaptureManager(Profile profile, QObject* parent) : QObject(parent), m_profile(std::move(profile)) {
    // Constructed first, so the thread outlives every manager.
    ocrTaskPool();
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &OcrCaptureManager::cancelForExit);
}

OcrCaptureManager::~OcrCaptureManager() { cancelForExit(); }

void OcrCaptureManager::initSession() {
    if (!m_modelsConfigured) {
        // Failed is not final: request() allows a new start from this state, so initSession() can
        // be called again once the models are configured.
        m_session.setState(OcrSessionState::Failed);
        emit sessionInitialized(false);
        return;
    }
    if (!m_session.request([this](bool outcome) { emit sessionInitialized(outcome); }))
        return;
    // engineStarter() is called here on the main thread, where the subclass may read its members;
    // only the function it returns runs on the pool.
    ocrTaskPool().start([this, start = engineStarter()] {
        bool outcome = false;
        if (start) {
            const std::lock_guard lock(ocrEngineMutex);
            outcome = start();
        }
        // The model files were parsed into buffers the sessions no longer need.
        platform::releaseFreedMemory();
        QMetaObject::invokeMethod(this, [this, outcome] { m_session.finish(outcome); }, Qt::QueuedConnection);
    });
}

OcrResultRecordPtr OcrCaptureManager::addCapture(const QImage& capture) {
    if (m_session.state() != OcrSessionState::Ready)
        return {};
    const QImage scaled = scaleCaptureForOcr(capture, m_profile.maxSide, 16);
    if (scaled.isNull()) {
        qWarning("%s: capture too small or invalid (%dx%d)", m_profile.logPrefix, capture.width(), capture.height());
        return {};
    }
    auto record = std::make_shared<OcrResultRecord>();
    record->image = scaled;
    // Must come before the prepend, because nextTagColor() takes m_records.first() to be the
    // previous capture.
    record->tagColor = nextTagColor();
    m_records.prepend(record);
    m_pendingRecords.append(record);
    reduceOldCaptures();
    emit ocrResultListUpdated();
    doNextOcrTask();
    return record;
}

// Picks the palette entry before the newest record's colour, or the last one when there is no
// record or its colour is not found. The palette must not be empty.
QColor OcrCaptureManager::nextTagColor() const {
    const QList<QColor>& palette = m_profile.palette;
    if (m_records.isEmpty())
        return palette.last();
    const qsizetype i = palette.indexOf(m_records.first()->tagColor);
    if (i < 0)
        return palette.last();
    // Adding the size keeps the index from going negative: for entry 0 of 12, (0 - 1 + 12) % 12 =
    // 11.
    return palette[(i - 1 + palette.size()) % palette.size()];
}

void OcrCaptureManager::doNextOcrTask() {
    if (m_currentRecord || m_pendingRecords.isEmpty())
        return;
    m_currentRecord = m_pendingRecords.takeFirst();
    m_currentRecord->status = OcrTaskStatus::Recognizing;
    emit ocrResultListUpdated();
    startTask(m_currentRecord);
}

void OcrCaptureManager::finishCurrentTask() {
    m_currentRecord.reset();
    // A record skipped while it was pending or recognising may have moved past the full-size
    // limit, so it is shrunk now that it has ended.
    reduceOldCaptures();
    doNextOcrTask();
}

void OcrCaptureManager::reduceOldCaptures() {
    for (qsizetype i = kFullImageRecords; i < m_records.size(); ++i) {
        OcrResultRecord& record = *m_records[i];
        const OcrTaskStatus status = record.status;
        if (status == OcrTaskStatus::Pending || status == OcrTaskStatus::Recognizing)
            continue;
        if (record.image.width() > kThumbnailWidth || record.image.height() > kThumbnailHeight)
            record.image = record.image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation);
    }
}

// The file name is fixed, so a later failure replaces the earlier file and one remembered path is
// enough for the clean-up.
QString OcrCaptureManager::keepFailedCapture(const QImage& image) {
    const QString path = saveFailedCapture(image, m_profile.failureFileName);
    if (!path.isEmpty())
        m_keptFailureFile = path;
    return path;
}

void OcrCaptureManager::copyToClipboard(const QString& text) {
    // The clipboard needs a QGuiApplication; under a plain QCoreApplication the text is not
    // copied.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
}

// Runs at aboutToQuit and again from the destructor. Clearing the queue and the remembered path
// leaves the second call nothing to cancel or delete there.
void OcrCaptureManager::cancelForExit() {
    for (const OcrResultRecordPtr& record : std::as_const(m_pendingRecords))
        record->status = OcrTaskStatus::Canceled;
    m_pendingRecords.clear();
    if (m_currentRecord)
        m_currentRecord->status = OcrTaskStatus::Canceled;
    ocrTaskPool().waitForDone();
    if (!m_keptFailureFile.isEmpty()) {
        QFile::remove(m_keptFailureFile);
        m_keptFailureFile.clear();
    }
}
