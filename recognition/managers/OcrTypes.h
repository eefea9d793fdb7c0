#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <atomic>
#include <memory>

// The engine state of a recognition manager.
enum class OcrSessionState { None = 0, Initializing = 1, Ready = 2, Failed = 3 };

// The state of one recognition record.
enum class OcrTaskStatus { Pending = 0, Recognizing = 1, Done = 2, Failed = 3, Canceled = 4 };

// One formula or text capture and its outcome. Owned by its manager through a
// shared pointer; windows that list records hold them weakly
// (OcrResultRecordRef), so a removed record is never read after it is gone.
// Every field but `status` is touched on the main thread only; `status` is
// also read by the engine's cancel callback on the task's thread.
struct OcrResultRecord {
    QImage image;
    QString text;
    QString message;
    QColor tagColor;
    std::atomic<OcrTaskStatus> status{OcrTaskStatus::Pending};
};

using OcrResultRecordPtr = std::shared_ptr<OcrResultRecord>;
using OcrResultRecordRef = std::weak_ptr<OcrResultRecord>;
