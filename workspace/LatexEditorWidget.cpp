/*
 * Puts a plain text editor beside a line number gutter and keeps the two in step. Signals from the
 * editor and its scroll bar lead to refreshGutter, which fits the gutter's width and repaints it,
 * while cursor moves lead to highlightCurrentLine. The constructor builds the editor first, since
 * the gutter is given a pointer to it, and the destructor cuts the signals before either child
 * goes away.
 */
#include "workspace/LatexEditorWidget.h"

#include "ui/StyleSheets.h"
#include "workspace/LatexPlainTextEdit.h"
#include "workspace/LineNumberArea.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// The first of Menlo and Monaco that is installed, else Courier New. Looked
// up in the family list: asking a font whether it matched loads it first.
QFont editorFont()
{
    const QStringList installed = QFontDatabase::families();
    QString family = QStringLiteral("Courier New");
    for (const QString &preferred : {QStringLiteral("Menlo"), QStringLiteral("Monaco")}) {
        if (installed.contains(preferred)) {
            family = preferred;
            break;
        }
    }
    QFont font(family);
    // Guides Qt to another fixed-width font if the chosen family, Courier New included, is not
    // installed.
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setPointSize(20);
    return font;
}

} // namespace

LatexEditorWidget::LatexEditorWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    textEdit = new LatexPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("latexEditor"));
    // Lines wrap at the widget's width, so the horizontal scroll bar switched off below is not
    // needed.
    textEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textEdit->setTabStopDistance(28);
    textEdit->setFrameShape(QFrame::NoFrame);
    textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    textEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    textEdit->setStyleSheet(latexEditorStyleSheet());
    textEdit->setFont(editorFont());

    lineNumberArea = new LineNumberArea(this, textEdit);
    // Without this Qt would not paint the palette's window colour set below behind the gutter.
    lineNumberArea->setAutoFillBackground(true);
    QPalette palette = lineNumberArea->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(246, 248, 254));
    lineNumberArea->setPalette(palette);
    lineNumberArea->setFixedWidth(lineNumberArea->requiredWidth());
    lineNumberArea->setFont(textEdit->font());
    lineNumberArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    layout->addWidget(lineNumberArea, 0);
    layout->addWidget(textEdit, 1);

    // The slot takes no arguments, so Qt drops those the three signals carry and one slot serves
    // them all.
    connect(textEdit, &QPlainTextEdit::blockCountChanged, this, &LatexEditorWidget::refreshGutter);
    connect(textEdit, &QPlainTextEdit::updateRequest, this, &LatexEditorWidget::refreshGutter);
    connect(textEdit->verticalScrollBar(), &QScrollBar::valueChanged, this, &LatexEditorWidget::refreshGutter);
    connect(textEdit, &QPlainTextEdit::cursorPositionChanged, this, &LatexEditorWidget::highlightCurrentLine);
    // No cursor move has been signalled yet, so the first line is marked by hand.
    highlightCurrentLine();
}

// Closing a top-level editor takes the focus from the text edit inside
// ~QWidget, whose repaint requests would reach this half-destroyed widget.
LatexEditorWidget::~LatexEditorWidget()
{
    disconnect(textEdit, nullptr, this, nullptr);
    disconnect(textEdit->verticalScrollBar(), nullptr, this, nullptr);
}

QPlainTextEdit *LatexEditorWidget::editor() const
{
    return textEdit;
}

void LatexEditorWidget::refreshGutter()
{
    lineNumberArea->setFixedWidth(lineNumberArea->requiredWidth());
    lineNumberArea->update();
}

void LatexEditorWidget::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    // A read-only editor gets the empty list, which also removes a mark set earlier.
    if (!textEdit->isReadOnly()) {
        QTextEdit::ExtraSelection line;
        line.format.setBackground(QColor(255, 255, 214));
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        line.cursor = textEdit->textCursor();
        // Full-width marking is meant for a cursor without a selection. This cursor is a copy, so
        // the user's own selection is untouched.
        line.cursor.clearSelection();
        selections.append(line);
    }
    // Replaces the whole list, so the mark on the previous line goes, as would extra selections
    // set elsewhere.
    textEdit->setExtraSelections(selections);
}

void LatexEditorWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can rewrap the text and move the lines the numbers stand beside.
    lineNumberArea->update();
}
