#pragma once

#include "recognition/managers/OcrCaptureManager.h"

#include <memory>
#include <string>

namespace recognition {
class FormulaEngine;
}

// Owns the formula engine and the history of formula captures: recognises
// them one at a time, copies recognised LaTeX to the clipboard and reports
// every change through ocrResultListUpdated.
class LatexOcrManager : public OcrCaptureManager {
    Q_OBJECT
public:
    static LatexOcrManager& instance();

    // The process-wide manager comes from instance(); tests make their own.
    explicit LatexOcrManager(QObject* parent = nullptr);
    ~LatexOcrManager() override;

    // Configures the engine from its three files; false when one is missing.
    bool loadModels(const QString& encoderPath, const QString& decoderPath, const QString& tokenizerPath);

    // A withdrawn running record stays current until its result returns and
    // is dropped; only then does the next capture start.
    void removeRecord(const OcrResultRecordPtr& record) override;

private:
    std::function<bool()> engineStarter() const override;
    void startTask(const OcrResultRecordPtr& record) override;
    void finishTask(const OcrResultRecordPtr& record, const QString& latex, const QString& failure);

    // Built by the engine start on the recognition thread (the first one
    // loads the engines' module); shared with the running task.
    using Engine = std::shared_ptr<std::unique_ptr<recognition::FormulaEngine>>;
    Engine m_engine;
    std::string m_encoderPath, m_decoderPath, m_tokenizerPath;
};
