#pragma once

#include <QObject>
#include <QPointer>

class QImage;
class QWidget;

// The process-wide text recognition controller, the twin of
// FormulaOcrController for TextOcrManager.
class TextOcrController : public QObject
{
    Q_OBJECT
public:
    static TextOcrController &instance();

    // Loads the models and starts the recognition session; once per process.
    void init();

    // Starts a screen capture for text recognition, or tells the user that
    // the engine failed or is still initialising.
    void startTextCapture(QWidget *parent);

signals:
    void insertTextRequested(const QString &text);

private:
    TextOcrController() = default;
    void onCaptured(const QImage &image);

    QPointer<QWidget> parentWindow;
    bool initialized = false;
};
