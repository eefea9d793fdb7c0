#pragma once

#include <QWidget>

class DrawingBoard;
class QLabel;
class SymbolResultContainer;
class SymbolWhiteboardFrame;

// The handwritten-symbol whiteboard over its candidate list. Starts the
// symbol recogniser on first show and keeps the board locked until it is
// ready; a click on a candidate asks for its LaTeX to be inserted.
class SymbolRecognitionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SymbolRecognitionPanel(QWidget *parent = nullptr);

    SymbolWhiteboardFrame *whiteboard() const { return m_frame; }
    SymbolResultContainer *results() const { return m_container; }
    // 0 initializing, 1 failed, 2 ready.
    int engineState() const { return m_engineState; }

signals:
    void latexInsertRequested(const QString &latex);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void onStrokeFinished();
    void onOcrResultListUpdated();
    void onSessionInitialized(bool success);

private:
    void startEngine();
    void updateOverlayText();
    void setLocked(bool locked);

    SymbolWhiteboardFrame *m_frame = nullptr;
    DrawingBoard *m_board = nullptr;
    QLabel *m_overlay = nullptr;
    SymbolResultContainer *m_container = nullptr;
    int m_engineState = 0;
    bool m_started = false;
};
