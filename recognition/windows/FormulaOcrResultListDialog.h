/*
 * Supplies formula rows to the shared results page and passes a row's insert request on to its own
 * listeners.
 */
#pragma once

#include "recognition/windows/OcrResultPage.h"

// The formula page of the results dialog.
class FormulaOcrResultListDialog : public OcrResultPage
{
    Q_OBJECT
public:
    explicit FormulaOcrResultListDialog(QWidget *parent = nullptr);

signals:
    void insertLatexRequested(const QString &latex);

protected:
    OcrResultRow *makeRow(const OcrResultRecordPtr &record, QWidget *content) override;
};
