/*
 * Fills the shared results page with formula rows and wires each row's remove and insert requests.
 */
#include "recognition/windows/FormulaOcrResultListDialog.h"

#include "recognition/managers/LatexOcrManager.h"
#include "recognition/windows/FormulaOcrResultRow.h"

FormulaOcrResultListDialog::FormulaOcrResultListDialog(QWidget *parent)
    : OcrResultPage(LatexOcrManager::instance(), parent)
{
    // Called here because makeRow is virtual: during the base constructor this class's version
    // could not be reached.
    reloadResults();
}

OcrResultRow *FormulaOcrResultListDialog::makeRow(const OcrResultRecordPtr &record, QWidget *content)
{
    auto *row = new FormulaOcrResultRow(record, content);
    connect(row, &FormulaOcrResultRow::removeRequested, this, [this](FormulaOcrResultRow *r) { removeRecordOf(r); });
    connect(row, &FormulaOcrResultRow::insertLatexRequested, this, &FormulaOcrResultListDialog::insertLatexRequested);
    return row;
}
