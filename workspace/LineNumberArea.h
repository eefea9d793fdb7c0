#pragma once

#include <QRect>
#include <QWidget>

#include <vector>

class LatexPlainTextEdit;

// The line-number gutter left of the LaTeX editor.
class LineNumberArea : public QWidget
{
public:
    LineNumberArea(QWidget *parent, LatexPlainTextEdit *editor);

    // Width for the editor's current block count, measured in the text
    // edit's font of the moment (its style sheet may have replaced the font).
    int requiredWidth() const;

    struct Placement {
        int number;
        QRect rect;
    };
    // The numbers a repaint of the damaged rectangle draws, and where.
    std::vector<Placement> numberPlacements(const QRect &damaged) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LatexPlainTextEdit *editor;
};
