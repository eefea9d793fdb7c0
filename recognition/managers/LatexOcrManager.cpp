/*
 * Supplies the formula-specific half of capture recognition: the model paths, the engine start and
 * the task that reads one capture. loadModels() only records the paths and creates an empty engine
 * holder; the function from engineStarter() fills that holder when the base class starts the
 * session. startTask() then recognises on the pool thread and posts to finishTask() on the main
 * thread, which stores the outcome and lets the base class start the next capture.
 */
#include "recognition/managers/LatexOcrManager.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/OcrTaskPool.h"
#include "recognition/managers/RecognitionEngineModule.h"

#include <QFile>
#include <QThreadPool>

#include <mutex>

namespace {

QList<QColor> formulaTagColors() {
    return {QColor(177, 220, 228), QColor(229, 247, 188), QColor(254, 252, 207), QColor(247, 209, 222),
            QColor(92, 180, 120),  QColor(175, 219, 141), QColor(254, 255, 231), QColor(231, 85, 94),
            QColor(177, 220, 228), QColor(229, 247, 188), QColor(254, 252, 207), QColor(247, 209, 222)};
}

} // namespace

LatexOcrManager& LatexOcrManager::instance() {
    static LatexOcrManager manager;
    return manager;
}

LatexOcrManager::LatexOcrManager(QObject* parent)
    : OcrCaptureManager({"Formula OCR", 2560, formulaTagColors(), QStringLiteral("tarvequillo_formula_ocr_fail.png")},
                        parent) {}

LatexOcrManager::~LatexOcrManager() = default;

// Checks only that the files exist; a damaged file shows up later, at the engine start. When one
// is missing, an earlier configuration stays as it was.
bool LatexOcrManager::loadModels(const QString& encoderPath, const QString& decoderPath,
                                 const QString& tokenizerPath) {
    if (!QFile::exists(encoderPath) || !QFile::exists(decoderPath) || !QFile::exists(tokenizerPath)) {
        qWarning("Formula OCR model files missing: %s %s %s", encoderPath.toLocal8Bit().constData(),
                 decoderPath.toLocal8Bit().constData(), tokenizerPath.toLocal8Bit().constData());
        return false;
    }
    m_encoderPath = encoderPath.toStdString();
    m_decoderPath = decoderPath.toStdString();
    m_tokenizerPath = tokenizerPath.toStdString();
    // A fresh holder rather than a reset of the old one, so tasks that captured the old holder
    // keep their engine.
    m_engine = std::make_shared<std::unique_ptr<recognition::FormulaEngine>>();
    setModelsConfigured(true);
    return true;
}

// The returned function owns copies of the paths and shares the holder, so it reads no members on
// the pool thread. If init() fails, the built engine stays in the holder and the next start only
// calls init() again.
std::function<bool()> LatexOcrManager::engineStarter() const {
    if (!m_engine)
        return {};
    return [engine = m_engine, encoder = m_encoderPath, decoder = m_decoderPath, tokenizer = m_tokenizerPath] {
        if (!*engine) {
            const recognition::EngineFactory* engines = recognitionEngines();
            if (!engines)
                return false;
            *engine = engines->formula(encoder, decoder, tokenizer);
        }
        return (*engine)->init();
    };
}

void LatexOcrManager::startTask(const OcrResultRecordPtr& record) {
    ocrTaskPool().start([this, record, image = record->image, engine = m_engine] {
        QString latex;
        QString failure;
        // With no engine both strings stay empty, and finishTask() falls back to its general
        // message.
        if (engine && *engine) {
            const QImage rows = engineImage(image);
            if (rows.isNull()) {
                failure = QStringLiteral("invalid image buffer");
                qWarning("Formula OCR: invalid capture image (%dx%d)", image.width(), image.height());
            } else {
                std::string result;
                {
                    const std::lock_guard lock(ocrEngineMutex);
                    // The callback reads the atomic status, which lets removeRecord() or the exit
                    // on the main thread signal a running recognition.
                    result = (*engine)->recognize(pixelRowsOf(rows),
                                                  [&record] { return record->status == OcrTaskStatus::Canceled; });
                }
                latex = QString::fromStdString(result);
                if (latex.isEmpty())
                    failure = QStringLiteral("empty result (%1x%2)").arg(rows.width()).arg(rows.height());
            }
        }
        QMetaObject::invokeMethod(
            this, [this, record, latex, failure] { finishTask(record, latex, failure); }, Qt::QueuedConnection);
    });
}

void LatexOcrManager::finishTask(const OcrResultRecordPtr& record, const QString& latex, const QString& failure) {
    // Going on for a record that is not current would clear the running one and start a second
    // capture beside it.
    if (m_currentRecord != record)
        return;
    // A record canceled while running gets no text, message or clipboard copy, but
    // finishCurrentTask() below must still run or the queue would stall.
    if (record->status == OcrTaskStatus::Recognizing) {
        record->text = latex;
        // Text of nothing but whitespace also counts as a failure. It passes the isEmpty() test in
        // startTask(), so it gets the general message.
        if (latex.trimmed().isEmpty()) {
            record->status = OcrTaskStatus::Failed;
            record->message = failure.isEmpty() ? tr("No formula detected in the selection.") : failure;
            const QString saved = keepFailedCapture(record->image);
            if (!saved.isEmpty())
                record->message += QStringLiteral("\n%1").arg(saved);
        } else {
            record->status = OcrTaskStatus::Done;
            copyToClipboard(latex);
        }
        emit ocrResultListUpdated();
    }
    finishCurrentTask();
}

void LatexOcrManager::removeRecord(const OcrResultRecordPtr& record) {
    if (!record)
        return;
    m_records.removeAll(record);
    m_pendingRecords.removeAll(record);
    // Only the status changes here. Clearing m_currentRecord as well would make finishTask()
    // return early, without starting the next capture.
    if (record == m_currentRecord)
        record->status = OcrTaskStatus::Canceled;
    emit ocrResultListUpdated();
}
