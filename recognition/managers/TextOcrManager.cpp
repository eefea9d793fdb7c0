/*
 * Runs text captures through the text engine one at a time and puts the recognised text on the
 * clipboard. loadModels() must succeed first: it keeps the paths and makes an empty engine holder,
 * which the closure from engineStarter() later fills. startTask() recognises on the OCR pool and
 * queues the outcome back to the manager, where finishTask() settles the record and moves the
 * queue on. The holder is shared by manager, starter and tasks, while m_currentRecord decides
 * whether a returning result still counts.
 */
#include "recognition/managers/TextOcrManager.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/OcrTaskPool.h"
#include "recognition/managers/RecognitionEngineModule.h"

#include <QFile>
#include <QThreadPool>

#include <mutex>

namespace {

// The first capture of a new manager takes the last colour, (231, 85, 94).
QList<QColor> textTagColors() {
    return {QColor(177, 220, 228), QColor(229, 247, 188), QColor(254, 252, 207), QColor(247, 209, 222),
            QColor(92, 180, 120),  QColor(175, 219, 141), QColor(254, 255, 231), QColor(231, 85, 94)};
}

} // namespace

TextOcrManager& TextOcrManager::instance() {
    static TextOcrManager manager;
    return manager;
}

TextOcrManager::TextOcrManager(QObject* parent)
    : OcrCaptureManager({"Text OCR", 1920, textTagColors(), QStringLiteral("tarvequillo_text_ocr_fail.png")}, parent) {}

TextOcrManager::~TextOcrManager() = default;

bool TextOcrManager::loadModels(const QString& detectionPath, const QString& anglePath,
                                const QString& recognitionPath, const QString& labelPath, int threadCount) {
    // Checked before any member changes, so a failed call leaves an earlier configuration as it
    // was.
    if (!QFile::exists(detectionPath) || !QFile::exists(anglePath) || !QFile::exists(recognitionPath)
        || !QFile::exists(labelPath)) {
        qWarning("Text OCR model files missing: %s %s %s %s", detectionPath.toLocal8Bit().constData(),
                 anglePath.toLocal8Bit().constData(), recognitionPath.toLocal8Bit().constData(),
                 labelPath.toLocal8Bit().constData());
        return false;
    }
    m_detectionPath = detectionPath.toStdString();
    m_anglePath = anglePath.toStdString();
    m_recognitionPath = recognitionPath.toStdString();
    m_labelPath = labelPath.toStdString();
    m_threadCount = threadCount;
    // A new holder, not a reset of the old one: a task still running keeps the engine it started
    // with, and the next start builds from the new paths.
    m_engine = std::make_shared<std::unique_ptr<recognition::TextEngine>>();
    setModelsConfigured(true);
    qInfo("Text OCR configured (threads=%d)", threadCount);
    return true;
}

std::function<bool()> TextOcrManager::engineStarter() const {
    if (!m_engine)
        return {};
    // Everything is captured by value, so the closure can run on another thread without reading
    // the manager's members.
    return [engine = m_engine, detection = m_detectionPath, angle = m_anglePath, lines = m_recognitionPath,
            labels = m_labelPath, threads = m_threadCount] {
        if (!*engine) {
            const recognition::EngineFactory* engines = recognitionEngines();
            if (!engines)
                return false;
            *engine = engines->text(detection, angle, lines, labels, threads);
        }
        // Runs on a repeated start too; only the construction above is skipped then.
        return (*engine)->init();
    };
}

void TextOcrManager::startTask(const OcrResultRecordPtr& record) {
    // The image is taken here because the task's thread may read only the record's status.
    ocrTaskPool().start([this, record, image = record->image, engine = m_engine] {
        QString text;
        int status = 0;
        QString failure;
        if (engine && *engine) {
            const QImage rows = engineImage(image);
            if (rows.isNull()) {
                qWarning("Text OCR: invalid capture image (%dx%d)", image.width(), image.height());
            } else {
                std::string result;
                {
                    // The conversion is already done, so the process-wide lock covers just the
                    // engine call.
                    const std::lock_guard lock(ocrEngineMutex);
                    result = (*engine)->recognize(
                        pixelRowsOf(rows), [&record] { return record->status == OcrTaskStatus::Canceled; }, &status);
                }
                if (status != 0) {
                    failure = QStringLiteral("engine status %1 (%2x%3)").arg(status).arg(rows.width()).arg(rows.height());
                    qWarning("Text OCR %s", failure.toLocal8Bit().constData());
                } else {
                    text = QString::fromStdString(result);
                }
            }
        }
        QMetaObject::invokeMethod(
            this, [this, record, text, status, failure] { finishTask(record, text, status, failure); },
            Qt::QueuedConnection);
    });
}

void TextOcrManager::finishTask(const OcrResultRecordPtr& record, const QString& text, int status,
                                const QString& failure) {
    // removeRecord() has already let this record go and moved the queue on; finishing here as well
    // would disturb the newer task.
    if (m_currentRecord != record)
        return;
    // A record cancelled meanwhile keeps its status and gets no text, but the queue below still
    // moves on.
    if (record->status == OcrTaskStatus::Recognizing) {
        if (status == 0) {
            record->text = text;
            if (text.trimmed().isEmpty()) {
                record->status = OcrTaskStatus::Failed;
                record->message = tr("No text detected in the selection.");
            } else {
                record->status = OcrTaskStatus::Done;
                copyToClipboard(text);
            }
        } else if (status == 1) {
            record->status = OcrTaskStatus::Canceled;
        } else {
            record->status = OcrTaskStatus::Failed;
            record->message = failure.isEmpty() ? tr("Text recognition engine error.") : failure;
            const QString saved = keepFailedCapture(record->image);
            if (!saved.isEmpty())
                record->message += QStringLiteral("\n%1").arg(saved);
        }
        emit ocrResultListUpdated();
    }
    finishCurrentTask();
}

void TextOcrManager::removeRecord(const OcrResultRecordPtr& record) {
    if (!record)
        return;
    const bool wasCurrent = record == m_currentRecord;
    if (wasCurrent) {
        // Set before the record is let go: the running engine polls this status to learn that it
        // should stop.
        record->status = OcrTaskStatus::Canceled;
        m_currentRecord.reset();
    }
    m_records.removeAll(record);
    m_pendingRecords.removeAll(record);
    emit ocrResultListUpdated();
    if (wasCurrent)
        doNextOcrTask();
}
