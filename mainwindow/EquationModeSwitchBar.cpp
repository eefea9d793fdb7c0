/*
 * Shows one flat button per editor mode and keeps the button of the current mode highlighted. A
 * click and a call from outside both go through setMode, which stores the mode, updates a dynamic
 * property on every tab and, when asked, emits the signal. The highlight itself comes from the
 * style sheet, which selects on that property. Tab widths follow the translated texts, so a
 * language change has to go through retranslate.
 */
#include "mainwindow/EquationModeSwitchBar.h"

#include "ui/StyleSheets.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

namespace {

// The order matters: a tab's index is cast to EquationEditorMode, so entry 0 must name the mode of
// value 0. The texts are only marked here and are translated in applyTabTexts.
const char *const kTabTexts[] = {
    QT_TRANSLATE_NOOP("EquationModeSwitchBar", "Express LaTeX"),
    QT_TRANSLATE_NOOP("EquationModeSwitchBar", "LaTeX Engine"),
    QT_TRANSLATE_NOOP("EquationModeSwitchBar", "Visual"),
};

const QString kStyleSheet = QStringLiteral(
    "EquationModeSwitchBar#equationModeSwitchBar {  background-color: %1;  border: none;  border-radius: 8px;}"
    "QPushButton#equationModeTab {  background: transparent;  border: none;  padding: 6px 4px;"
    "  font-size: 10px;  color: #6b7280;}"
    "QPushButton#equationModeTab:hover {  color: #374151;}"
    "QPushButton#equationModeTab[active=\"true\"] {  color: %2;}");

} // namespace

EquationModeSwitchBar::EquationModeSwitchBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("equationModeSwitchBar"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(39);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground);
    QPalette background = palette();
    background.setColor(QPalette::All, QPalette::Window, QColor(246, 248, 254));
    setPalette(background);
    setAutoFillBackground(true);
    setStyleSheet(kStyleSheet.arg(QLatin1String(theme::panelBackground), QLatin1String(theme::accent)));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        auto *tab = new QPushButton(this);
        tab->setObjectName(QStringLiteral("equationModeTab"));
        tab->setFlat(true);
        tab->setAutoFillBackground(false);
        // A click leaves the keyboard focus where it was, for instance in an editor.
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setCursor(Qt::PointingHandCursor);
        QFont font = tab->font();
        font.setPointSizeF(10.0);
        tab->setFont(font);
        layout->addWidget(tab, 0);
        const auto mode = static_cast<EquationEditorMode>(i);
        connect(tab, &QPushButton::clicked, this, [this, mode] { setMode(mode, true); });
        m_tabs[i] = tab;
    }
    // Both calls go through every entry of m_tabs, so they have to come after the loop that fills
    // it.
    applyTabTexts();
    setMode(EquationEditorMode::LaTeX, false);
}

void EquationModeSwitchBar::setMode(EquationEditorMode mode, bool notify)
{
    m_mode = mode;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        QPushButton *tab = m_tabs[i];
        tab->setProperty("active", static_cast<EquationEditorMode>(i) == mode);
        // The style sheet's [active] rule is only re-read on a fresh polish.
        tab->style()->unpolish(tab);
        tab->style()->polish(tab);
        tab->update();
    }
    // The signal goes out even when the mode has not changed, so a click on the active tab emits
    // it too.
    if (notify)
        emit modeChanged(mode);
}

void EquationModeSwitchBar::retranslate()
{
    applyTabTexts();
}

void EquationModeSwitchBar::applyTabTexts()
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        QPushButton *tab = m_tabs[i];
        tab->setText(tr(kTabTexts[i]));
        tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The size hint must already reflect the style sheet's font and padding; measured before
        // polishing, the fixed width could cut the text.
        tab->ensurePolished();
        tab->setFixedWidth(tab->sizeHint().width());
    }
}
