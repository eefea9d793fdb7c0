/*
 * Fills the generic results page with text rows: the base class gets the text manager's singleton,
 * and makeRow wires each row's signals to the page.
 */
#include "recognition/windows/TextOcrResultListDialog.h"

#include "recognition/managers/TextOcrManager.h"
#include "recognition/windows/TextOcrResultRow.h"

TextOcrResultListDialog::TextOcrResultListDialog(QWidget *parent)
    : OcrResultPage(TextOcrManager::instance(), parent)
{
    // Virtual calls made from here reach this class's makeRow, which they would not during the
    // base constructor.
    reloadResults();
}

OcrResultRow *TextOcrResultListDialog::makeRow(const OcrResultRecordPtr &record, QWidget *content)
{
    auto *row = new TextOcrResultRow(record, content);
    connect(row, &TextOcrResultRow::removeRequested, this, [this](TextOcrResultRow *r) { removeRecordOf(r); });
    connect(row, &TextOcrResultRow::insertTextRequested, this, &TextOcrResultListDialog::insertTextRequested);
    return row;
}
