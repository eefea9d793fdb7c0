#pragma once

#include <QObject>
#include <QPointer>

class QImage;
class QWidget;

// The process-wide formula recognition controller: checks the engine, runs a
// screen capture and hands the image to LatexOcrManager. Its signal fires
// when the user asks, in the results dialog, to insert a result.
class FormulaOcrController : public QObject
{
    Q_OBJECT
public:
    static FormulaOcrController &instance();

    // Loads the models and starts the recognition session; once per process.
    void init();

    // Starts a screen capture for formula recognition, or tells the user that
    // the engine failed or is still initialising.
    void startFormulaCapture(QWidget *parent);
    // Opens the recognition results on their formula tab.
    void showHistory(QWidget *parent);

signals:
    void insertLatexRequested(const QString &latex);

private:
    FormulaOcrController() = default;
    void onCaptured(const QImage &image);

    QPointer<QWidget> parentWindow;
    bool initialized = false;
};
