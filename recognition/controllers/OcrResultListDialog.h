#pragma once

#include "recognition/managers/OcrTypes.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QTabWidget;

// The "Recognition Results" window: the text records on tab 0, the formula
// records on tab 1, rebuilt whenever a manager reports a change. A
// double-click on a finished record asks the controller to insert it.
// Rows hold their records weakly: a record removed meanwhile is never read.
class OcrResultListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OcrResultListDialog(QWidget *parent);

    void selectTab(int index);
    int currentTab() const;
    void reloadResults();

private:
    void fillList(QListWidget *list, std::vector<OcrResultRecordRef> &rows, const QList<OcrResultRecordPtr> &records);
    void insertRecord(const std::vector<OcrResultRecordRef> &rows, int row, bool formula);

    QTabWidget *tabs = nullptr;
    QListWidget *textList = nullptr;
    QListWidget *formulaList = nullptr;
    std::vector<OcrResultRecordRef> textRows;
    std::vector<OcrResultRecordRef> formulaRows;
};

// Shows the one results window (created on first use over the parent) on the
// given tab: 0 text, 1 formula. Later calls reuse it and place it again near
// the cursor's screen.
void openOcrResultListDialog(QWidget *parent, int tab);
