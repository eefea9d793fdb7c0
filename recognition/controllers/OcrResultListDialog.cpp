/*
 * Builds and shows the single results window, which stacks a text page and a formula page under
 * two tab buttons. openOcrResultListDialog records the asking window, creates the dialog when none
 * exists and links managers, pages and controllers; it then selects the tab, reloads both pages
 * and places the window. The dialog and the target window are held in function-local QPointers, so
 * either one reads as null once it has been destroyed.
 */
#include "recognition/controllers/OcrResultListDialog.h"

#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/TextOcrController.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/managers/TextOcrManager.h"
#include "recognition/windows/FormulaOcrResultListDialog.h"
#include "recognition/windows/TextOcrResultListDialog.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Returned by reference so that opening can assign it. When a parent deletes the dialog the
// pointer turns null, and the next open builds and connects a new one.
QPointer<OcrResultListDialog> &rememberedDialog()
{
    static QPointer<OcrResultListDialog> dialog;
    return dialog;
}

QPointer<QWidget> &targetWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

OcrResultListDialog::OcrResultListDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Recognition Results"));
    setWindowFlags(windowFlags() | Qt::Window);
    resize(720, 420);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QDialog { background: #ffffff; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    m_pages = new QStackedWidget(this);
    m_textPage = new TextOcrResultListDialog(m_pages);
    m_formulaPage = new FormulaOcrResultListDialog(m_pages);
    // The order of these two calls fixes the stack indexes that selectTab uses: 0 for text, 1 for
    // formula.
    m_pages->addWidget(m_textPage);
    m_pages->addWidget(m_formulaPage);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(8);
    m_textTab = makeTab();
    m_formulaTab = makeTab();
    tabs->addStretch(1);
    tabs->addWidget(m_textTab);
    tabs->addWidget(m_formulaTab);
    tabs->addStretch(1);
    layout->addLayout(tabs);
    connect(m_textTab, &QPushButton::clicked, this, [this] { selectTab(0); });
    connect(m_formulaTab, &QPushButton::clicked, this, [this] { selectTab(1); });
    retranslate();

    layout->addWidget(m_pages, 1);
    selectTab(0);
}

QPushButton *OcrResultListDialog::makeTab()
{
    auto *tab = new QPushButton(this);
    tab->setFlat(true);
    tab->setObjectName(QStringLiteral("ocrResultTab"));
    tab->setAutoFillBackground(false);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setFocusPolicy(Qt::NoFocus);
    tab->setStyleSheet(QStringLiteral(
        "QPushButton#ocrResultTab { background: transparent; border: none; padding: 6px 12px; font-size: 13px; "
        "color: #6b7280; }"
        "QPushButton#ocrResultTab:hover { color: #374151; }"
        "QPushButton#ocrResultTab[active=\"true\"] { color: #017aff; font-weight: 600; }"));
    tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tab;
}

void OcrResultListDialog::fitTabs()
{
    for (QPushButton *tab : {m_textTab, m_formulaTab}) {
        // Applies the style sheet first; the measurements below would otherwise use the unstyled
        // font.
        tab->ensurePolished();
        // Room for the active tab's bold text, so that selecting it clips nothing.
        QFont bold = tab->font();
        bold.setWeight(QFont::DemiBold);
        // If the text is 90 pixels wide now and 96 in bold, 6 are added; a tab that is already
        // bold gets 0.
        const int extra = std::max(0, QFontMetrics(bold).horizontalAdvance(tab->text()) -
                                          tab->fontMetrics().horizontalAdvance(tab->text()));
        tab->setFixedWidth(tab->sizeHint().width() + extra);
    }
}

void OcrResultListDialog::selectTab(int index)
{
    m_tab = index;
    // Another index keeps the current page and leaves both tabs inactive.
    if (index == 0 || index == 1)
        m_pages->setCurrentIndex(index);
    const std::pair<QPushButton *, bool> states[] = {{m_textTab, index == 0}, {m_formulaTab, index == 1}};
    for (const auto &[tab, active] : states) {
        tab->setProperty("active", active);
        // A changed dynamic property does not by itself re-evaluate the style sheet's
        // [active="true"] rule; unpolishing and polishing again does.
        tab->style()->unpolish(tab);
        tab->style()->polish(tab);
        tab->update();
    }
}

void OcrResultListDialog::retranslate()
{
    setWindowTitle(tr("Recognition Results"));
    m_textTab->setText(tr("Text Recognition"));
    m_formulaTab->setText(tr("Formula Recognition"));
    // Comes last because the widths depend on the texts just set.
    fitTabs();
}

void OcrResultListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

void OcrResultListDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

OcrResultListDialog *ocrResultListDialog()
{
    return rememberedDialog();
}

QWidget *ocrResultListTargetWindow()
{
    return targetWindow();
}

void openOcrResultListDialog(QWidget *parent, int tab)
{
    // Set on each call, even when the dialog exists: the dialog keeps its first parent while the
    // insert target moves to the latest caller's top-level window.
    targetWindow() = parent ? parent->window() : nullptr;
    QPointer<OcrResultListDialog> &dialog = rememberedDialog();
    // Connections are made only along with a new dialog. Repeating them on a later open would
    // deliver each update and insert request more than once.
    if (!dialog) {
        dialog = new OcrResultListDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(&TextOcrManager::instance(), &TextOcrManager::ocrResultListUpdated, dialog->textPage(),
                         &TextOcrResultListDialog::reloadResults);
        QObject::connect(dialog->textPage(), &TextOcrResultListDialog::insertTextRequested,
                         &TextOcrController::instance(), &TextOcrController::insertTextRequested);
        QObject::connect(&LatexOcrManager::instance(), &LatexOcrManager::ocrResultListUpdated, dialog->formulaPage(),
                         &FormulaOcrResultListDialog::reloadResults);
        QObject::connect(dialog->formulaPage(), &FormulaOcrResultListDialog::insertLatexRequested,
                         &FormulaOcrController::instance(), &FormulaOcrController::insertLatexRequested);
    }
    dialog->selectTab(tab);
    // Records may have been added before the pages were connected, so both pages are filled here.
    dialog->textPage()->reloadResults();
    dialog->formulaPage()->reloadResults();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // On an area from 0 to 1919 a 720-wide window gets x = 1919 - 720 - 16 = 1183; on one from
        // 0 to 639 the sum is -97, and the left edge wins.
        const QRect area = screen->availableGeometry();
        // Kept inside the screen even where it is narrower than the window.
        const int x = std::max(area.left(), area.right() - dialog->width() - 16);
        // A 420-high window sits 48 below the top if it fits; with a bottom of 449 it moves up to
        // 29, and with 399 it stays at the top.
        const int y = std::min(area.top() + 48, std::max(area.top(), area.bottom() - dialog->height()));
        dialog->move(x, y);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
