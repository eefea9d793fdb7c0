/*
 * Builds a fixed-height white panel with a drawing board filling it, three tool buttons stacked at
 * the left edge and a text label over everything. The buttons only re-emit their clicks as the
 * frame's signals; switching tools or clearing the board is up to whoever connects. Children are
 * placed by hand, not by a Qt layout, so layoutChildren must run again whenever the width changes,
 * which resizeEvent sees to.
 */
#include "recognition/windows/SymbolWhiteboardFrame.h"

#include "ui/AssetIcons.h"
#include "ui/StyleSheets.h"
#include "recognition/windows/DrawingBoard.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kRadius = 8;
constexpr int kHeight = 210;
}

SymbolWhiteboardFrame::SymbolWhiteboardFrame(QWidget *parent)
    : QFrame(parent)
{
    // The style sheet selects the frame by this object name, which keeps its background and radius
    // off the child widgets; change both together.
    setObjectName(QStringLiteral("symbolWhiteboardFrame"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#symbolWhiteboardFrame {  background-color: #ffffff;  border: none;  "
                                 "border-radius: %1px;}")
                      .arg(kRadius));
    setFixedHeight(kHeight);

    m_board = new DrawingBoard(this);
    m_board->setObjectName(QStringLiteral("symbolDrawingBoard"));
    m_board->setCornerRadius(kRadius);

    m_pencil = makeButton(QStringLiteral("pencil"));
    m_eraser = makeButton(QStringLiteral("eraser"));
    m_clear = makeButton(QStringLiteral("broom"));
    connect(m_pencil, &QToolButton::clicked, this, &SymbolWhiteboardFrame::pencilSelected);
    connect(m_eraser, &QToolButton::clicked, this, &SymbolWhiteboardFrame::eraserSelected);
    connect(m_clear, &QToolButton::clicked, this, &SymbolWhiteboardFrame::clearRequested);
    retranslate();

    m_overlay = new QLabel(tr("The engine is initializing."), this);
    m_overlay->setAlignment(Qt::AlignCenter);
    m_overlay->setWordWrap(true);
    m_overlay->setStyleSheet(
        QStringLiteral("color: rgba(60, 60, 67, 0.75); font-size: 13px; background: transparent;"));
    // The label lies over the board and part of the buttons, so clicks must pass through it to
    // reach them.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);

    layoutChildren();
}

QToolButton *SymbolWhiteboardFrame::makeButton(const QString &asset)
{
    auto *button = new QToolButton(this);
    button->setIcon(assetIconForWidget(asset, this));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(28, 28);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

void SymbolWhiteboardFrame::retranslate()
{
    m_pencil->setToolTip(tr("Pencil"));
    m_eraser->setToolTip(tr("Eraser"));
    m_clear->setToolTip(tr("Clear"));
}

void SymbolWhiteboardFrame::setToolsEnabled(bool on)
{
    m_pencil->setEnabled(on);
    m_eraser->setEnabled(on);
    m_clear->setEnabled(on);
}

// Needs all five children to exist. With 28 pixel buttons the eraser lands at y = 28 + 12 = 40 and
// the clear button at 28 + 28 + 22 = 78.
void SymbolWhiteboardFrame::layoutChildren()
{
    m_board->setGeometry(0, 0, width(), kHeight);
    m_pencil->move(2, 2);
    m_eraser->move(2, m_pencil->height() + 12);
    m_clear->move(2, m_pencil->height() + m_eraser->height() + 22);
    // Stacking order matters: the board spans the whole frame, so the buttons go above it and the
    // overlay above them.
    m_pencil->raise();
    m_eraser->raise();
    m_clear->raise();
    m_overlay->setGeometry(12, 12, width() - 24, 186);
    m_overlay->raise();
}

void SymbolWhiteboardFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyRoundedMask(this, kRadius);
    layoutChildren();
}

void SymbolWhiteboardFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}
