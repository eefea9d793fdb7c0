/*
 * Connects a drawing board with a candidate list through the process-wide symbol manager. A
 * finished stroke sends the board's picture to the manager, and the manager's list signal brings a
 * record back for the container to show. m_engineState and the overlay label follow the session:
 * showEvent queues startEngine, and onSessionInitialized then unlocks the board or shows the
 * failure.
 */
#include "recognition/controllers/SymbolRecognitionPanel.h"

#include "recognition/common/OcrResources.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"
#include "recognition/windows/DrawingBoard.h"
#include "recognition/windows/SymbolResultContainer.h"
#include "recognition/windows/SymbolWhiteboardFrame.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

LatexMathSymbolRecognitionManager &manager()
{
    return LatexMathSymbolRecognitionManager::instance();
}

bool recogniserReady()
{
    return manager().sessionState() == OcrSessionState::Ready;
}

} // namespace

SymbolRecognitionPanel::SymbolRecognitionPanel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_frame = new SymbolWhiteboardFrame(this);
    m_frame->setFixedHeight(210);
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_board = m_frame->board();
    m_overlay = m_frame->overlayLabel();
    m_container = new SymbolResultContainer(this);
    // Needs the board, frame and overlay pointers, so it follows their assignment.
    setLocked(true);

    connect(m_frame, &SymbolWhiteboardFrame::pencilSelected, m_board, [this] { m_board->setEraserMode(false); });
    connect(m_frame, &SymbolWhiteboardFrame::eraserSelected, m_board, [this] { m_board->setEraserMode(true); });
    connect(m_frame, &SymbolWhiteboardFrame::clearRequested, m_board, &DrawingBoard::clear);
    connect(m_frame, &SymbolWhiteboardFrame::clearRequested, this, [this] {
        // Cancelling comes before emptying, so that showEmpty has the last word over a list update
        // made during the cancel.
        manager().cancelAll();
        m_container->showEmpty();
    });
    connect(m_container, &SymbolResultContainer::symbolLatexChosen, this,
            &SymbolRecognitionPanel::latexInsertRequested);
    connect(m_board, &DrawingBoard::strokeFinished, this, &SymbolRecognitionPanel::onStrokeFinished);
    connect(&manager(), &LatexMathSymbolRecognitionManager::ocrResultListUpdated, this,
            &SymbolRecognitionPanel::onOcrResultListUpdated);
    connect(&manager(), &LatexMathSymbolRecognitionManager::sessionInitialized, this,
            &SymbolRecognitionPanel::onSessionInitialized);

    layout->addWidget(m_frame, 0);
    layout->addWidget(m_container, 1);

    // The manager is shared, so its session may be ready before this panel exists; the panel then
    // unlocks without waiting for a signal.
    if (recogniserReady()) {
        m_engineState = 2;
        setLocked(false);
    } else {
        setLocked(true);
        updateOverlayText();
    }
}

void SymbolRecognitionPanel::setLocked(bool locked)
{
    m_board->setDrawingEnabled(!locked);
    m_frame->setToolsEnabled(!locked);
    if (locked) {
        m_overlay->show();
        m_overlay->raise();
    } else {
        m_overlay->hide();
    }
}

void SymbolRecognitionPanel::updateOverlayText()
{
    // The overlay is hidden once the engine is ready, so its text no longer matters.
    if (m_engineState == 2)
        return;
    m_overlay->setText(m_engineState == 1 ? tr("Engine initialization failed") : tr("The engine is initializing."));
}

void SymbolRecognitionPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_started limits this to one start per panel, however often it is hidden and shown again.
    if (m_started || recogniserReady())
        return;
    m_started = true;
    // Runs from the event loop after this show event has returned, and not at all if the panel is
    // destroyed first.
    QTimer::singleShot(0, this, &SymbolRecognitionPanel::startEngine);
}

void SymbolRecognitionPanel::startEngine()
{
    m_engineState = 0;
    setLocked(true);
    updateOverlayText();
    manager().ensureSession(symbolModelPath(), symbolDictionaryPath());
}

void SymbolRecognitionPanel::onSessionInitialized(bool success)
{
    m_engineState = success ? 2 : 1;
    setLocked(!success);
    updateOverlayText();
}

void SymbolRecognitionPanel::onStrokeFinished()
{
    if (!recogniserReady())
        return;
    // Sent after each stroke, so a symbol drawn in several strokes is recognised again as it
    // grows.
    const QImage image = m_board->toImage();
    if (!image.isNull())
        manager().addImage(image, 100);
}

void SymbolRecognitionPanel::onOcrResultListUpdated()
{
    if (!recogniserReady())
        return;
    // Takes the first record that is not cancelled, whatever its other status: of Canceled,
    // Failed, Done the failed one is shown.
    for (const SymbolRecognitionRecordPtr &record : manager().results()) {
        if (record->status != OcrTaskStatus::Canceled) {
            m_container->showRecord(*record);
            return;
        }
    }
    m_container->showEmpty();
}

void SymbolRecognitionPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        updateOverlayText();
    QWidget::changeEvent(event);
}
