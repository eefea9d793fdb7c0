/*
 * Paints line numbers beside the editor, using the editor's own block geometry and font.
 * paintEvent fills the damaged area and asks numberPlacements which numbers fall into it, so a
 * small repaint draws few numbers. The widget keeps no copy of the scroll position and reads it
 * from the editor each time.
 */
#include "workspace/LineNumberArea.h"

#include "workspace/LatexPlainTextEdit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
const QColor gutterBackground(246, 248, 254);
const QColor numberColour(107, 107, 107);
} // namespace

LineNumberArea::LineNumberArea(QWidget *parent, LatexPlainTextEdit *editor)
    : QWidget(parent)
    , editor(editor)
{
}

int LineNumberArea::requiredWidth() const
{
    const int blocks = std::max(1, editor->blockCount());
    // 99 blocks need two digits and 100 need three, so the required width changes only at powers
    // of ten.
    const int digits = int(QString::number(blocks).size());
    const int advance = QFontMetrics(editor->font()).horizontalAdvance(QString(digits, QLatin1Char('8')));
    // The 10 pixels match the 5 left free on either side of each number in numberPlacements.
    return std::max(22, advance + 10);
}

std::vector<LineNumberArea::Placement> LineNumberArea::numberPlacements(const QRect &damaged) const
{
    std::vector<Placement> placements;
    QTextBlock block = editor->firstVisibleTextBlock();
    const QPointF offset = editor->contentOrigin();
    while (block.isValid()) {
        const QRectF geometry = editor->blockGeometry(block).translated(offset);
        double top = geometry.top();
        double height = geometry.height();
        // A wrapped paragraph is numbered level with its first visual line.
        if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
            const QTextLine first = layout->lineAt(0);
            top = first.y() + geometry.top();
            height = first.height();
        }
        const int roundedTop = int(std::lround(top));
        int roundedHeight = int(std::lround(height));
        if (roundedHeight < 2)
            roundedHeight = 1;
        // The text edit's viewport starts 5 pixels below the gutter's top.
        const int bottom = roundedTop + roundedHeight + 5;
        // Hidden blocks get no number, but the walk continues past them.
        if (block.isVisible() && bottom >= damaged.top()) {
            const int textTop = roundedTop + 5;
            if (damaged.bottom() >= textTop)
                placements.push_back({block.blockNumber() + 1, QRect(5, textTop, width() - 10, roundedHeight)});
        }
        // Blocks come in order from top to bottom, so once one reaches below the damaged area the
        // rest can be skipped.
        if (damaged.bottom() < bottom)
            break;
        block = block.next();
    }
    return placements;
}

void LineNumberArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), gutterBackground);
    painter.setFont(editor->font());
    painter.setPen(numberColour);
    for (const Placement &placement : numberPlacements(event->rect()))
        painter.drawText(placement.rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(placement.number));
}
