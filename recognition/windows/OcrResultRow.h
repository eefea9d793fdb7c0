#pragma once

#include "recognition/managers/OcrTypes.h"

#include <QColor>
#include <QFrame>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What the text and formula result rows share: the thumbnail, the read-only
// text box, the status label and the copy and remove buttons around one
// record. The record is held weakly: a record its manager has removed is
// never read.
class OcrResultRow : public QFrame
{
    Q_OBJECT
public:
    void refresh();

    OcrResultRecordPtr record() const { return m_record.lock(); }
    QLabel *thumbnailLabel() const { return m_thumbnail; }
    QPlainTextEdit *textBox() const { return m_textBox; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *removeButton() const { return m_remove; }
    QColor background() const { return m_background; }

    // The look of the rows' parts, for the widget that holds the rows.
    static QString rowStyleSheet();

protected:
    OcrResultRow(const OcrResultRecordPtr &record, const QString &name, QWidget *parent);

    // Builds the copy and remove buttons (the subclass may add its own before
    // them) and ends the construction with refresh.
    void finishConstruction();
    QPushButton *makeToolButton(const QString &asset);

    // The subclass's look of a Done record; the base has shown nothing yet.
    virtual void showDone(const OcrResultRecord &record) = 0;
    virtual void hideExtras() {}
    virtual void retranslate() = 0;
    // The double-click's insertion.
    virtual void requestInsert(const QString &text) = 0;
    virtual void requestRemove() = 0;

    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    QGridLayout *m_grid = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_remove = nullptr;
    QPlainTextEdit *m_textBox = nullptr;

private:
    OcrResultRecordRef m_record;
    QString m_name;
    QColor m_background = Qt::white;
    QLabel *m_thumbnail = nullptr;
    QLabel *m_status = nullptr;
};

// Shows the record's capture in the row's thumbnail, scaled to fit.
void updateResultThumbnail(QLabel *label, const OcrResultRecordPtr &record);
