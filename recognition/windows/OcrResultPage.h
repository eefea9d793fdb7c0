#pragma once

#include "recognition/managers/OcrTypes.h"

#include <QWidget>

class AutoHideScrollArea;
class OcrCaptureManager;
class OcrResultRow;
class QVBoxLayout;

// A scrollable page of one manager's records, newest first, brought in line
// with the manager on every reload.
class OcrResultPage : public QWidget
{
    Q_OBJECT
public:
    QList<OcrResultRow *> rows() const;

public slots:
    void reloadResults();

protected:
    OcrResultPage(OcrCaptureManager &manager, QWidget *parent);

    virtual OcrResultRow *makeRow(const OcrResultRecordPtr &record, QWidget *content) = 0;
    // The row's remove button: the record leaves the manager, the list is rebuilt.
    void removeRecordOf(OcrResultRow *row);

    void changeEvent(QEvent *event) override;

private:
    void discardRow(OcrResultRow *row);

    OcrCaptureManager &m_manager;
    AutoHideScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
