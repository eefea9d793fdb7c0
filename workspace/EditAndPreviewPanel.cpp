/*
 * Stacks the preview above the source editor in a splitter and keeps the two in step: an edit
 * hands the whole text to the preview, which can also pull the current text through a callback.
 * Text from outside goes in at the cursor after a look at what stands on either side of it. Resize
 * events of the panel and of the editor pane both lead to the same split routine, which does
 * nothing more once the editor pane has a height.
 */
#include "workspace/EditAndPreviewPanel.h"

#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXInsertion.h"
#include "workspace/LatexEditorWidget.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

EditAndPreviewPanel::EditAndPreviewPanel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle {  background: rgba(0, 0, 0, 0.12);  height: 1px;}"));

    // Both are made inside the splitter: moved there later, each would take
    // its styles a second time.
    preview = new EquationPreviewPanel(splitter);
    preview->setMinimumHeight(240);
    editorWidget = new LatexEditorWidget(splitter);
    editorWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    splitter->insertWidget(0, preview);
    splitter->insertWidget(1, editorWidget);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);

    QPlainTextEdit *edit = editorWidget->editor();
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] { preview->setLatex(edit->toPlainText()); });
    editorWidget->installEventFilter(this);
    // The preview keeps this callback, so it holds a guarded pointer: once the editor is gone it
    // yields an empty string instead of reading a dead widget.
    QPointer<QPlainTextEdit> source(edit);
    preview->setTextSource([source] { return source ? source->toPlainText() : QString(); });
}

void EditAndPreviewPanel::insertText(const QString &text)
{
    QPlainTextEdit *edit = textEdit();
    const QTextCursor cursor = edit->textCursor();
    // A command ends within its line: only the lines at the seams can join it.
    const QTextBlock first = edit->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = edit->document()->findBlock(cursor.selectionEnd());
    // The insertion replaces a selection, so the seams are its two ends: with "cd" selected in
    // "abcdef", before is "ab" and after is "ef".
    const QString before = first.text().left(cursor.selectionStart() - first.position());
    const QString after = last.text().mid(cursor.selectionEnd() - last.position());
    edit->insertPlainText(insertionKeepingCommandsApart(before, text, after));
}

bool EditAndPreviewPanel::isEmpty() const
{
    return !editorWidget || editorWidget->editor()->toPlainText().trimmed().isEmpty();
}

QPlainTextEdit *EditAndPreviewPanel::textEdit() const
{
    return editorWidget->editor();
}

void EditAndPreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    initializeSplit();
}

bool EditAndPreviewPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The page's first resize can come while the splitter's panes have no
    // size yet; the editor pane's first real size settles the split then.
    if (watched == editorWidget && event->type() == QEvent::Resize && !splitInitialized)
        initializeSplit();
    return QWidget::eventFilter(watched, event);
}

void EditAndPreviewPanel::initializeSplit()
{
    if (splitInitialized || splitting || !splitter || splitter->height() <= 0)
        return;
    // setSizes resizes the editor pane, and that event comes back here through eventFilter while
    // splitInitialized is still false; the flag stops the nested call.
    const QScopedValueRollback guard(splitting, true);
    const int available = splitter->height() - splitter->handleWidth();
    // The preview takes the larger half.
    if (available >= 320)
        splitter->setSizes({available - available / 2, available / 2});
    // Below 320 pixels the splitter's own sizes stand and count as settled too. An odd height
    // gives the preview the extra pixel: 401 becomes 201 and 200.
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() >= 2 && sizes.at(1) > 0)
        splitInitialized = true;
}
