/*
 * Turns the base row's virtual requests into typed signals: removal carries the row itself, so the
 * receiver knows which one asked, and insertion carries the text.
 */
#pragma once

#include "recognition/windows/OcrResultRow.h"

// One text capture and its recognised text.
class TextOcrResultRow : public OcrResultRow
{
    Q_OBJECT
public:
    TextOcrResultRow(const OcrResultRecordPtr &record, QWidget *parent = nullptr);

signals:
    void removeRequested(TextOcrResultRow *row);
    void insertTextRequested(const QString &text);

protected:
    void showDone(const OcrResultRecord &) override;
    void retranslate() override;
    void requestInsert(const QString &text) override { emit insertTextRequested(text); }
    void requestRemove() override { emit removeRequested(this); }
};
