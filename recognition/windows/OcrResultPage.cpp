/*
 * Keeps a scrolling column of rows in step with a capture manager's records. reloadResults empties
 * the layout, reuses the row of each record still listed, asks the subclass's makeRow for the new
 * ones and discards the rest. Removing a record and a language change both end in that same
 * reload. The constructor leaves the column empty, because the subclass's makeRow cannot be
 * reached from it.
 */
#include "recognition/windows/OcrResultPage.h"

#include "ui/AutoHideScrollArea.h"
#include "recognition/managers/OcrCaptureManager.h"
#include "recognition/windows/OcrResultRow.h"

#include <QEvent>
#include <QHash>
#include <QSet>
#include <QVBoxLayout>

OcrResultPage::OcrResultPage(OcrCaptureManager &manager, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: #ffffff;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scroll = new AutoHideScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setBackgroundColor(QStringLiteral("#ffffff"));
    m_scroll->setBackgroundFilled(true);
    layout->addWidget(m_scroll, 1);

    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_content->setStyleSheet(QStringLiteral("* { background: #ffffff; }") + OcrResultRow::rowStyleSheet());
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->addStretch(1);
    m_scroll->setWidget(m_content);
}

QList<OcrResultRow *> OcrResultPage::rows() const
{
    QList<OcrResultRow *> list;
    // The layout is the only list of rows; the closing stretch has no widget and fails the cast.
    for (int i = 0; i < m_layout->count(); ++i)
        if (auto *row = qobject_cast<OcrResultRow *>(m_layout->itemAt(i)->widget()))
            list << row;
    return list;
}

void OcrResultPage::reloadResults()
{
    // Rows of records still listed are kept and refreshed: the managers report
    // every status change, and rebuilding a hundred rows each time stalls the window.
    QHash<const OcrResultRecord *, OcrResultRow *> kept;
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (auto *row = qobject_cast<OcrResultRow *>(item->widget())) {
            const OcrResultRecordPtr record = row->record();
            if (record && !kept.contains(record.get()))
                kept.insert(record.get(), row);
            else
                discardRow(row);
        }
        // Deleting the layout item leaves its widget alive, so kept rows can be added again below.
        delete item;
    }
    QSet<const OcrResultRecord *> listed;
    for (const OcrResultRecordPtr &record : m_manager.records()) {
        // A record listed twice gets one row, at its first place.
        if (!record || listed.contains(record.get()))
            continue;
        listed.insert(record.get());
        // take() removes the match, so what is left in kept at the end belongs to records no
        // longer listed.
        OcrResultRow *row = kept.take(record.get());
        if (row)
            row->refresh();
        else
            row = makeRow(record, m_content);
        m_layout->addWidget(row);
    }
    for (OcrResultRow *row : std::as_const(kept))
        discardRow(row);
    m_layout->addStretch(1);
}

void OcrResultPage::discardRow(OcrResultRow *row)
{
    // Gone from view at once; deleted once the current event is over.
    row->hide();
    // A request to remove comes from a click inside the row, so deleting it directly would destroy
    // the button while its signal is still running.
    row->deleteLater();
}

void OcrResultPage::removeRecordOf(OcrResultRow *row)
{
    if (const OcrResultRecordPtr record = row->record())
        m_manager.removeRecord(record);
    reloadResults();
}

void OcrResultPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        reloadResults();
    QWidget::changeEvent(event);
}
