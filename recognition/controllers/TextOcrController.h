#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The process-wide text recognition controller.
// Stand-in until the recognisers land: init only records that it ran.
class TextOcrController : public QObject
{
    Q_OBJECT
public:
    static TextOcrController &instance();

    // Loads the models and starts the recognition session; once per process.
    void init();

    bool initialized() const { return m_initialized; }

    // Starts a screen capture for text recognition.
    void startTextCapture(QWidget *parent);

    // The stand-in only records the parent of the last request.
    QWidget *lastCaptureParent() const { return m_lastCaptureParent; }

signals:
    void insertTextRequested(const QString &text);

private:
    TextOcrController() = default;
    bool m_initialized = false;
    QPointer<QWidget> m_lastCaptureParent;
};
