#pragma once

#include "recognition/managers/OcrCaptureManager.h"

#include <memory>
#include <string>

namespace recognition {
class TextEngine;
}

// Does for printed text what LatexOcrManager does for formulas.
class TextOcrManager : public OcrCaptureManager {
    Q_OBJECT
public:
    static TextOcrManager& instance();

    // The process-wide manager comes from instance(); tests make their own.
    explicit TextOcrManager(QObject* parent = nullptr);
    ~TextOcrManager() override;

    // Configures the engine from its four files; false when one is missing.
    bool loadModels(const QString& detectionPath, const QString& anglePath, const QString& recognitionPath,
                    const QString& labelPath, int threadCount);

    // A withdrawn running record leaves at once and the next capture starts;
    // its task waits for the engine lock and the old result is dropped.
    void removeRecord(const OcrResultRecordPtr& record) override;

private:
    std::function<bool()> engineStarter() const override;
    void startTask(const OcrResultRecordPtr& record) override;
    void finishTask(const OcrResultRecordPtr& record, const QString& text, int status, const QString& failure);

    // Built by the engine start on the recognition thread (the first one
    // loads the engines' module); shared with the running task, so a task
    // never outlives its engine.
    using Engine = std::shared_ptr<std::unique_ptr<recognition::TextEngine>>;
    Engine m_engine;
    std::string m_detectionPath, m_anglePath, m_recognitionPath, m_labelPath;
    int m_threadCount = 1;
};
