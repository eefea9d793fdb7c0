/*
 * Adds a typeset preview and its toggle button to the common result row. The base refresh() first
 * calls hideExtras, then showDone once the record is done, and showDone picks either the preview
 * or the text box for the cell they share. The toggle only flips a flag and refreshes, so the
 * choice is made in one place.
 */
#include "recognition/windows/FormulaOcrResultRow.h"

#include "ui/AssetIcons.h"
#include "recognition/windows/FormulaLatexPreviewWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

FormulaOcrResultRow::FormulaOcrResultRow(const OcrResultRecordPtr &record, QWidget *parent)
    : OcrResultRow(record, QStringLiteral("formulaOcrResultRow"), parent)
{
    m_previewHost = new QWidget(this);
    m_previewHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_previewHost->setObjectName(QStringLiteral("resultPreviewHost"));
    m_previewHost->setAttribute(Qt::WA_StyledBackground);
    m_previewHost->hide();
    auto *hostLayout = new QHBoxLayout(m_previewHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new FormulaLatexPreviewWidget(record ? record->text : QString(), m_previewHost);
    hostLayout->addWidget(m_preview, 1, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(m_previewHost, 0, 1);

    m_toggle = makeToolButton(QStringLiteral("EyeOpen"));
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_previewOn = !m_previewOn;
        refresh();
    });
    // Must come last: it calls the retranslate and refresh overrides, which use the toggle and
    // preview made above. It also adds the copy and remove buttons after the toggle.
    finishConstruction();
}

void FormulaOcrResultRow::hideExtras()
{
    m_previewHost->hide();
    m_toggle->hide();
    // Set on each refresh, so the icon follows m_previewOn even while the button is hidden.
    m_toggle->setIcon(assetIcon(m_previewOn ? QStringLiteral("EyeClosed") : QStringLiteral("EyeOpen")));
    m_toggle->setProperty("iconName", m_previewOn ? QStringLiteral("EyeClosed") : QStringLiteral("EyeOpen"));
}

void FormulaOcrResultRow::showDone(const OcrResultRecord &record)
{
    // The row is usually made while the record is still being recognised and
    // kept across reloads: the preview follows the text that has arrived since.
    m_preview->setLatex(record.text);
    m_toggle->show();
    if (m_previewOn && !record.text.isEmpty())
        m_previewHost->show();
    else
        m_textBox->show();
}

void FormulaOcrResultRow::retranslate()
{
    m_toggle->setToolTip(tr("Toggle LaTeX preview"));
    m_copy->setToolTip(tr("Copy LaTeX"));
    m_remove->setToolTip(tr("Remove record"));
}
