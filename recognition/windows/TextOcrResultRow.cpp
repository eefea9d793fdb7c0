/*
 * Specialises the shared result row for text: its own tooltips, and the text box shown once a
 * result is done.
 */
#include "recognition/windows/TextOcrResultRow.h"

#include <QPlainTextEdit>
#include <QPushButton>

TextOcrResultRow::TextOcrResultRow(const OcrResultRecordPtr &record, QWidget *parent)
    : OcrResultRow(record, QStringLiteral("textOcrResultRow"), parent)
{
    // Called in this body because overrides are not yet reachable from the base constructor.
    finishConstruction();
}

void TextOcrResultRow::retranslate()
{
    m_copy->setToolTip(tr("Copy text"));
    m_remove->setToolTip(tr("Remove record"));
}

void TextOcrResultRow::showDone(const OcrResultRecord &)
{
    m_textBox->show();
}
