/*
 * Shows modal alert, detail and question dialogs on the main thread, whichever thread asks for
 * them. The public functions guard the parent with a QPointer, copy the texts and either call the
 * matching OnMainThread helper directly or send it to the application object's thread. Each helper
 * hands runDialog() a lambda that builds its dialog; runDialog() picks the parent, runs the dialog
 * and deletes it. Alerts from other threads are queued and their callers go on, while a question
 * blocks its caller until it is answered. An installed runner is kept between calls and takes the
 * place of exec().
 */
#include "ui/TarvequilloAlerts.h"

#include "ui/AlertDialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Holds the runner in a function-local static, so it is constructed on first use and does not
// depend on the order in which static objects are initialised. The reference lets
// setAlertDialogRunner() replace it in place.
AlertDialogRunner &dialogRunner()
{
    static AlertDialogRunner runner;
    return runner;
}

// The 20px radius is half of the 40px side that addBadgeRow() fixes, which makes the badge a
// circle. Change both together.
const QString kInfoBadgeStyle = QStringLiteral(
    "QLabel {  background-color: #e8f2ff;  color: #017aff;  border-radius: 20px;  font-size: 18px;"
    "  font-weight: bold;}");
const QString kWarningBadgeStyle = QStringLiteral(
    "QLabel {  background-color: #fff4e5;  color: #ff9500;  border-radius: 20px;  font-size: 18px;"
    "  font-weight: bold;}");

// Must run before the dialog is shown: setWindowFlag() hides a widget that is already visible.
void applyCommonSettings(QDialog *dialog, const QString &title)
{
    dialog->setModal(true);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setAutoFillBackground(true);
    // The style sheet below selects by this name, so the white background stays on the dialog
    // itself and does not cascade into its labels and buttons.
    dialog->setObjectName(QStringLiteral("tarvequilloAlertDialog"));
    dialog->setStyleSheet(QStringLiteral("QDialog#tarvequilloAlertDialog { background: #ffffff; }"));
    dialog->setWindowTitle(title);
}

QVBoxLayout *createOuterLayout(QDialog *dialog)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    return layout;
}

// Centres the badge between two equal stretches. The row's bottom margin of 8 adds to the outer
// layout's spacing of 10, so the title starts 18 pixels below the badge.
void addBadgeRow(QVBoxLayout *layout, QWidget *dialog, const QString &text, const QString &style)
{
    auto *badge = new QLabel(text, dialog);
    badge->setObjectName(QStringLiteral("tarvequilloAlertBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(style);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 8);
    row->addStretch(1);
    row->addWidget(badge);
    row->addStretch(1);
    // The row was created without a parent; addLayout() makes the outer layout its owner.
    layout->addLayout(row);
}

QLabel *createTitleLabel(QWidget *dialog, const QString &title)
{
    auto *label = new QLabel(title, dialog);
    label->setObjectName(QStringLiteral("tarvequilloAlertTitle"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    // A font sized in pixels reports a point size of -1. It keeps its size and only turns bold,
    // while a 13pt font becomes 14pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    label->setFont(font);
    return label;
}

QLabel *createMessageLabel(QWidget *dialog, const QString &text)
{
    auto *label = new QLabel(text, dialog);
    label->setObjectName(QStringLiteral("tarvequilloAlertMessage"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 0.65);"));
    return label;
}

// Fixes the dialog at the width its layout asks for (within its bounds) and
// at the height that width needs: a wrapped message narrower than its own
// size hint takes more lines, which a height from the hint would cut off.
void fixSizeToContents(QDialog *dialog)
{
    // Gives the dialog its preferred size first, so that width() below is the width the layout
    // wants. Everything must already be in the layout, which is why the constructors call this
    // last.
    dialog->adjustSize();
    const int width = qBound(dialog->minimumWidth(), dialog->width(), dialog->maximumWidth());
    QLayout *layout = dialog->layout();
    // totalHeightForWidth() includes the layout's margins. A layout whose height does not depend
    // on its width keeps the height adjustSize() found.
    const int height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : dialog->height();
    // The minimum size hint is a floor for the height. A dialog that settles at 340 wide and needs
    // 210 there, with a hint of 190, is fixed at 340 by 210.
    dialog->setFixedSize(width, qMax(height, dialog->minimumSizeHint().height()));
}

// Returns the row widget for the outer layout and passes its inner layout back through buttons.
// The leading stretch pushes the buttons to the right edge, in the order the caller adds them.
QWidget *createButtonRow(QWidget *dialog, QHBoxLayout *&buttons)
{
    auto *row = new QWidget(dialog);
    row->setFixedHeight(36);
    buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    return row;
}

// Clicking it ends the dialog with QDialog::Accepted. The button starts as a child of the dialog
// and moves to the row widget when it is added to the row's layout.
QPushButton *createPrimaryButton(QDialog *dialog, const QString &text)
{
    auto *button = new QPushButton(text, dialog);
    button->setFixedHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(QStringLiteral("tarvequilloAlertPrimaryButton"));
    button->setStyleSheet(QStringLiteral(
        "QPushButton#tarvequilloAlertPrimaryButton {  background-color: #017aff;  border: 1px solid #017aff;"
        "  border-radius: 5px;  padding: 2px 14px;  font-size: 12px;  color: #ffffff;}"
        "QPushButton#tarvequilloAlertPrimaryButton:hover {  background-color: #0066d6;  border-color: #0066d6;}"
        "QPushButton#tarvequilloAlertPrimaryButton:pressed {  background-color: #0055b3;  border-color: #0055b3;}"));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

// The counterpart of createPrimaryButton(): clicking it ends the dialog with QDialog::Rejected,
// the same result as pressing Escape.
QPushButton *createSecondaryButton(QDialog *dialog, const QString &text)
{
    auto *button = new QPushButton(text, dialog);
    button->setFixedHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(QStringLiteral("tarvequilloAlertSecondaryButton"));
    button->setStyleSheet(QStringLiteral(
        "QPushButton#tarvequilloAlertSecondaryButton {  background-color: #ffffff;  border: 1px solid #c6c6c8;"
        "  border-radius: 5px;  padding: 2px 14px;  font-size: 12px;  color: rgba(0, 0, 0, 0.85);}"
        "QPushButton#tarvequilloAlertSecondaryButton:hover {  background-color: #f5f5f7;  border-color: #b0b0b5;}"
        "QPushButton#tarvequilloAlertSecondaryButton:pressed {  background-color: #e8e8ed;"
        "  border-color: #a8a8ad;}"));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

// Sets both flags because a push button inside a QDialog is auto-default from the start, and an
// auto-default button takes over the default role when it gets the focus.
void makeDefault(QPushButton *button, bool isDefault)
{
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
}

// Alert with a single OK button. The warning flag changes only the badge: an exclamation mark on
// orange instead of a check mark on blue.
class TarvequilloAlertDialog : public QDialog
{
    Q_OBJECT
public:
    TarvequilloAlertDialog(QWidget *parent, bool warning, const QString &title, const QString &text)
        : QDialog(parent)
    {
        applyCommonSettings(this, title);
        setMinimumWidth(300);
        setMaximumWidth(360);
        QVBoxLayout *layout = createOuterLayout(this);
        addBadgeRow(layout, this, warning ? QStringLiteral("!") : QString(QChar(0x2713)),
                    warning ? kWarningBadgeStyle : kInfoBadgeStyle);
        layout->addWidget(createTitleLabel(this, title));
        layout->addWidget(createMessageLabel(this, text));
        layout->addSpacing(8);
        // Filled in by createButtonRow() through its reference parameter, so it may be used only
        // after that call.
        QHBoxLayout *buttons = nullptr;
        layout->addWidget(createButtonRow(this, buttons));
        QPushButton *ok = createPrimaryButton(this, tr("OK"));
        makeDefault(ok, true);
        buttons->addWidget(ok);
        fixSizeToContents(this);
    }
};

// Yes/No question. Yes accepts and No rejects, so leaving the dialog in any way but Yes counts as
// a no.
class TarvequilloQuestionDialog : public QDialog
{
    Q_OBJECT
public:
    TarvequilloQuestionDialog(QWidget *parent, const QString &title, const QString &text) : QDialog(parent)
    {
        applyCommonSettings(this, title);
        setMinimumWidth(300);
        setMaximumWidth(360);
        QVBoxLayout *layout = createOuterLayout(this);
        addBadgeRow(layout, this, QStringLiteral("?"), kInfoBadgeStyle);
        layout->addWidget(createTitleLabel(this, title));
        layout->addWidget(createMessageLabel(this, text));
        layout->addSpacing(8);
        QHBoxLayout *buttons = nullptr;
        layout->addWidget(createButtonRow(this, buttons));
        QPushButton *no = createSecondaryButton(this, tr("No"));
        // No is the default button, so pressing Enter straight away does not confirm.
        makeDefault(no, true);
        QPushButton *yes = createPrimaryButton(this, tr("Yes"));
        // Without this, Yes would become the default as soon as it was focused, and Enter would
        // then accept.
        makeDefault(yes, false);
        buttons->addWidget(no);
        buttons->addWidget(yes);
        fixSizeToContents(this);
    }
};

// Alert with a scrolling list of messages. Its height is fixed and the list takes up what is left,
// so it does not go through fixSizeToContents() as the other two dialogs do.
class TarvequilloDetailAlertDialog : public QDialog
{
    Q_OBJECT
public:
    TarvequilloDetailAlertDialog(QWidget *parent, const QString &title, const QStringList &lines)
        : QDialog(parent)
    {
        applyCommonSettings(this, title);
        setMinimumWidth(400);
        setMaximumWidth(520);
        // Fixes the height alone; the width can still vary between 400 and 520.
        setFixedHeight(340);
        QVBoxLayout *layout = createOuterLayout(this);
        addBadgeRow(layout, this, QStringLiteral("!"), kWarningBadgeStyle);
        layout->addWidget(createTitleLabel(this, title));

        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("tarvequilloAlertDetailFrame"));
        frame->setStyleSheet(QStringLiteral(
            "QFrame#tarvequilloAlertDetailFrame {  background: #ffffff;  border: 1px solid #e5e7eb;"
            "  border-radius: 6px;}"));
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        auto *list = new QListWidget(frame);
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With no horizontal scrolling a long log line must wrap, or its end
        // (often the reason) is cut off behind an ellipsis.
        list->setWordWrap(true);
        list->setTextElideMode(Qt::ElideNone);
        // Lays the items out again when the list changes width, so the wrapped lines follow the
        // new width.
        list->setResizeMode(QListView::Adjust);
        list->setStyleSheet(QStringLiteral(
            "QListWidget {  background: transparent;  border: none;  padding: 8px;  font-size: 12px;"
            "  color: rgba(0, 0, 0, 0.85);}"
            "QListWidget::item {  padding: 2px 0;}"));
        for (const QString &line : lines) {
            // "file:12: message" shows the message; a leading colon is kept.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            const QString shown = colon > 0 ? line.mid(colon + 1).trimmed() : line;
            // A line that is empty, or has nothing but blanks after its prefix, such as "error:",
            // adds no row.
            if (!shown.isEmpty())
                list->addItem(shown);
        }
        // Covers an empty input as well as one whose lines were all skipped, so the frame is never
        // blank.
        if (list->count() == 0)
            list->addItem(tr("LaTeX syntax error"));
        frameLayout->addWidget(list);
        // The stretch factor of 1 gives the frame the height that the badge, title and button row
        // leave over.
        layout->addWidget(frame, 1);
        layout->addSpacing(4);
        QHBoxLayout *buttons = nullptr;
        layout->addWidget(createButtonRow(this, buttons));
        QPushButton *ok = createPrimaryButton(this, tr("OK"));
        makeDefault(ok, true);
        buttons->addWidget(ok);
    }
};

// The main thread is taken to be the one the application object lives in. False when there is no
// application object, which is tested before its thread is asked for.
bool onMainThread()
{
    return QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The parent's window; the active window when none was given or the given
// widget is gone by the time the main thread gets to it.
QWidget *dialogParent(const QPointer<QWidget> &requested, bool wasGiven)
{
    if (wasGiven && requested)
        return requested->window() ? requested->window() : requested.data();
    return QApplication::activeWindow();
}

// Builds the dialog with the chosen parent, runs it and destroys it. The
// dialog lives on the heap: if its parent window is destroyed while it runs,
// the dialog goes with it and must not be deleted a second time.
template <typename Build>
int runDialog(const QPointer<QWidget> &requested, bool wasGiven, Build build)
{
    // The lambda returns a newly allocated dialog. The QPointer becomes null if the parent window
    // takes the dialog with it during the run.
    QPointer<QDialog> dialog = build(dialogParent(requested, wasGiven));
    dialog->raise();
    dialog->activateWindow();
    // Rejected stands until the runner or exec() returns a result.
    int result = QDialog::Rejected;
    if (const AlertDialogRunner &runner = dialogRunner())
        result = runner(*dialog);
    else
        result = dialog->exec();
    // Does nothing if the dialog is already gone, since deleting a null pointer has no effect.
    delete dialog.data();
    return result;
}

// Must run on the main thread, as it creates widgets. Any kind other than 0 gives the warning
// badge; the dialog's result is dropped.
void showAlertOnMainThread(const QPointer<QWidget> &parent, bool wasGiven, int kind, const QString &title,
                           const QString &text)
{
    runDialog(parent, wasGiven, [&](QWidget *p) {
        return new TarvequilloAlertDialog(p, kind != 0, title, text);
    });
}

void showDetailOnMainThread(const QPointer<QWidget> &parent, bool wasGiven, const QString &title,
                            const QStringList &lines)
{
    runDialog(parent, wasGiven, [&](QWidget *p) { return new TarvequilloDetailAlertDialog(p, title, lines); });
}

// Blocks until the dialog ends. Everything but QDialog::Accepted becomes false, including a dialog
// that was destroyed along with its parent.
bool askOnMainThread(const QPointer<QWidget> &parent, bool wasGiven, const QString &title, const QString &text)
{
    return runDialog(parent, wasGiven, [&](QWidget *p) {
        return new TarvequilloQuestionDialog(p, title, text);
    }) == QDialog::Accepted;
}

} // namespace

// A runner that tests false brings back exec(). runDialog() reads the runner on the main thread
// without a lock, so set it from there.
void setAlertDialogRunner(AlertDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

// On the main thread this returns only after the dialog is closed. Without an application object
// the alert is dropped silently.
void showAlert(QWidget *parent, int kind, const QString &title, const QString &text)
{
    const QString titleCopy = title, textCopy = text;
    const QPointer<QWidget> guarded(parent);
    const bool wasGiven = parent != nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (onMainThread()) {
        showAlertOnMainThread(guarded, wasGiven, kind, titleCopy, textCopy);
        return;
    }
    // The lambda copies the texts and the guard, because it may run long after this function has
    // returned and its arguments are gone. Using app as the context makes it run in the main
    // thread's event loop.
    QMetaObject::invokeMethod(app, [=] { showAlertOnMainThread(guarded, wasGiven, kind, titleCopy, textCopy); },
                              Qt::QueuedConnection);
}

void showInfoAlert(QWidget *parent, const QString &title, const QString &text)
{
    showAlert(parent, 0, title, text);
}

void showWarningAlert(QWidget *parent, const QString &title, const QString &text)
{
    showAlert(parent, 1, title, text);
}

// Follows the same path as showAlert(), with a copied list of lines in place of the text and kind.
void showDetailAlert(QWidget *parent, const QString &title, const QStringList &lines)
{
    const QString titleCopy = title;
    const QStringList linesCopy = lines;
    const QPointer<QWidget> guarded(parent);
    const bool wasGiven = parent != nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (onMainThread()) {
        showDetailOnMainThread(guarded, wasGiven, titleCopy, linesCopy);
        return;
    }
    QMetaObject::invokeMethod(app, [=] { showDetailOnMainThread(guarded, wasGiven, titleCopy, linesCopy); },
                              Qt::QueuedConnection);
}

// Returns false without asking when there is no application object.
bool askQuestion(QWidget *parent, const QString &title, const QString &text)
{
    const QString titleCopy = title, textCopy = text;
    const QPointer<QWidget> guarded(parent);
    const bool wasGiven = parent != nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // This check is also what makes the blocking call below possible: a blocking queued call to
    // the caller's own thread would deadlock.
    if (onMainThread())
        return askOnMainThread(guarded, wasGiven, titleCopy, textCopy);
    bool answer = false;
    // Capturing by reference works because this thread waits until the lambda has finished, so the
    // locals outlive it. The main thread has to be processing events and must not itself be
    // waiting for the calling thread.
    QMetaObject::invokeMethod(app, [&] { answer = askOnMainThread(guarded, wasGiven, titleCopy, textCopy); },
                              Qt::BlockingQueuedConnection);
    return answer;
}

#include "TarvequilloAlerts.moc"
