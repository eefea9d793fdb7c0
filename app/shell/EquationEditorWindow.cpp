/*
 * Builds a window with a tinted background and one large centred label. The constructor creates
 * the label first and then calls retranslate, which sets every visible text; a language change
 * takes the same path, so texts belong there and not in the constructor.
 */
#include "app/shell/EquationEditorWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

namespace {

const QColor kWindowBackground(237, 240, 250);

void fillBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    // Sets the colour for all palette groups, so the background stays the same when the window is
    // inactive or disabled.
    palette.setColor(QPalette::All, QPalette::Window, kWindowBackground);
    widget->setPalette(palette);
    // A plain child widget does not paint its palette background unless this is on.
    widget->setAutoFillBackground(true);
}

} // namespace

EquationEditorWindow::EquationEditorWindow(QWidget *parent)
    : QMainWindow(parent)
{
    resize(1280, 640);
    fillBackground(this);

    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("equationEditorRoot"));
    fillBackground(root);
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(8, 10, 10, 10);
    layout->setSpacing(10);

    m_titleLabel = new QLabel(root);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(
        QStringLiteral("font-size:36px;font-weight:500;color:#111827;background:transparent;"));
    layout->addWidget(m_titleLabel);
    setCentralWidget(root);

    // Must come after the label is created, since retranslate uses it unchecked.
    retranslate();
}

EquationEditorWindow::~EquationEditorWindow() = default;

void EquationEditorWindow::refreshTemplatePanel()
{
}

void EquationEditorWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets every event, language changes included.
    QMainWindow::changeEvent(event);
}

void EquationEditorWindow::retranslate()
{
    setWindowTitle(tr("Tarvequillo"));
    m_titleLabel->setText(tr("Tarvequillo"));
}
