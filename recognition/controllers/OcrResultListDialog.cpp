#include "recognition/controllers/OcrResultListDialog.h"

#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/TextOcrController.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/managers/TextOcrManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString rowText(const OcrResultRecord &record)
{
    switch (record.status.load()) {
    case OcrTaskStatus::Pending:
        return OcrResultListDialog::tr("Pending");
    case OcrTaskStatus::Recognizing:
        return OcrResultListDialog::tr("Recognizing…");
    case OcrTaskStatus::Canceled:
        return OcrResultListDialog::tr("Canceled");
    case OcrTaskStatus::Failed:
        return record.message.isEmpty() ? OcrResultListDialog::tr("Recognition failed") : record.message;
    case OcrTaskStatus::Done:
        break;
    }
    return record.text;
}

} // namespace

OcrResultListDialog::OcrResultListDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Recognition Results"));
    setWindowFlags(windowFlags() | Qt::Window);
    resize(720, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    tabs = new QTabWidget(this);
    textList = new QListWidget(tabs);
    formulaList = new QListWidget(tabs);
    textList->setObjectName(QStringLiteral("textResultList"));
    formulaList->setObjectName(QStringLiteral("formulaResultList"));
    for (QListWidget *list : {textList, formulaList}) {
        list->setIconSize(QSize(200, 100));
        list->setWordWrap(true);
    }
    tabs->addTab(textList, tr("Text Recognition"));
    tabs->addTab(formulaList, tr("Formula Recognition"));
    layout->addWidget(tabs);
    connect(textList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertRecord(textRows, textList->row(item), false); });
    connect(formulaList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertRecord(formulaRows, formulaList->row(item), true); });
}

void OcrResultListDialog::selectTab(int index)
{
    if (index == 0 || index == 1)
        tabs->setCurrentIndex(index);
}

int OcrResultListDialog::currentTab() const
{
    return tabs->currentIndex();
}

void OcrResultListDialog::reloadResults()
{
    fillList(textList, textRows, TextOcrManager::instance().records());
    fillList(formulaList, formulaRows, LatexOcrManager::instance().records());
}

void OcrResultListDialog::fillList(QListWidget *list, std::vector<OcrResultRecordRef> &rows,
                                   const QList<OcrResultRecordPtr> &records)
{
    list->clear();
    rows.clear();
    for (const OcrResultRecordPtr &record : records) {
        auto *item = new QListWidgetItem(rowText(*record), list);
        if (!record->image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(record->image)));
        item->setBackground(record->tagColor);
        rows.push_back(record);
    }
}

void OcrResultListDialog::insertRecord(const std::vector<OcrResultRecordRef> &rows, int row, bool formula)
{
    if (row < 0 || size_t(row) >= rows.size())
        return;
    const OcrResultRecordPtr record = rows[size_t(row)].lock();
    if (!record || record->status != OcrTaskStatus::Done || record->text.isEmpty())
        return;
    if (formula)
        emit FormulaOcrController::instance().insertLatexRequested(record->text);
    else
        emit TextOcrController::instance().insertTextRequested(record->text);
}

void openOcrResultListDialog(QWidget *parent, int tab)
{
    static QPointer<OcrResultListDialog> dialog;
    if (!dialog) {
        dialog = new OcrResultListDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(&TextOcrManager::instance(), &TextOcrManager::ocrResultListUpdated, dialog,
                         &OcrResultListDialog::reloadResults);
        QObject::connect(&LatexOcrManager::instance(), &LatexOcrManager::ocrResultListUpdated, dialog,
                         &OcrResultListDialog::reloadResults);
    }
    dialog->selectTab(tab);
    dialog->reloadResults();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.right() - dialog->width() - 16, area.top() + 48);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
