#pragma once

#include <QFrame>

class DrawingBoard;
class QLabel;
class QToolButton;

// The white rounded frame around the drawing board, with the pencil, eraser
// and clear buttons over its corner and the engine's overlay text.
class SymbolWhiteboardFrame : public QFrame
{
    Q_OBJECT
public:
    explicit SymbolWhiteboardFrame(QWidget *parent = nullptr);

    void setToolsEnabled(bool on);
    void layoutChildren();

    DrawingBoard *board() const { return m_board; }
    QLabel *overlayLabel() const { return m_overlay; }
    QToolButton *pencilButton() const { return m_pencil; }
    QToolButton *eraserButton() const { return m_eraser; }
    QToolButton *clearButton() const { return m_clear; }

signals:
    void pencilSelected();
    void eraserSelected();
    void clearRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QToolButton *makeButton(const QString &asset);
    void retranslate();

    DrawingBoard *m_board = nullptr;
    QToolButton *m_pencil = nullptr;
    QToolButton *m_eraser = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_overlay = nullptr;
};
