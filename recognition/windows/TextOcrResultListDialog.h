/*
 * A results page that makes its own kind of row and passes a row's insert request on as its own
 * signal.
 */
#pragma once

#include "recognition/windows/OcrResultPage.h"

// The text page of the results dialog.
class TextOcrResultListDialog : public OcrResultPage
{
    Q_OBJECT
public:
    explicit TextOcrResultListDialog(QWidget *parent = nullptr);

signals:
    void insertTextRequested(const QString &text);

protected:
    OcrResultRow *makeRow(const OcrResultRecordPtr &record, QWidget *content) override;
};
