#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The process-wide formula recognition controller.
// Stand-in until the recognisers land: init only records that it ran.
class FormulaOcrController : public QObject
{
    Q_OBJECT
public:
    static FormulaOcrController &instance();

    // Loads the models and starts the recognition session; once per process.
    void init();

    bool initialized() const { return m_initialized; }

    // Starts a screen capture for formula recognition.
    void startFormulaCapture(QWidget *parent);
    // Opens the recognition history on its formula tab.
    void showHistory(QWidget *parent);

    // The stand-in only records the parent of the last request.
    QWidget *lastCaptureParent() const { return m_lastCaptureParent; }
    QWidget *lastHistoryParent() const { return m_lastHistoryParent; }

signals:
    void insertLatexRequested(const QString &latex);

private:
    FormulaOcrController() = default;
    bool m_initialized = false;
    QPointer<QWidget> m_lastCaptureParent;
    QPointer<QWidget> m_lastHistoryParent;
};
