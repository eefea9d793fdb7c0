/*
 * Fills the base row's hooks with a formula's own widgets, and turns insert and remove requests
 * into signals that carry the text or the row itself.
 */
#pragma once

#include "recognition/windows/OcrResultRow.h"

class FormulaLatexPreviewWidget;

// One formula capture: its LaTeX, or a typeset preview of it, with a toggle.
class FormulaOcrResultRow : public OcrResultRow
{
    Q_OBJECT
public:
    FormulaOcrResultRow(const OcrResultRecordPtr &record, QWidget *parent = nullptr);

    QPushButton *toggleButton() const { return m_toggle; }
    QWidget *previewHost() const { return m_previewHost; }
    FormulaLatexPreviewWidget *preview() const { return m_preview; }
    bool previewOn() const { return m_previewOn; }

signals:
    void removeRequested(FormulaOcrResultRow *row);
    void insertLatexRequested(const QString &latex);

protected:
    void showDone(const OcrResultRecord &record) override;
    void hideExtras() override;
    void retranslate() override;
    void requestInsert(const QString &text) override { emit insertLatexRequested(text); }
    // The row only asks; the page looks up its record and removes it.
    void requestRemove() override { emit removeRequested(this); }

private:
    QPushButton *m_toggle = nullptr;
    QWidget *m_previewHost = nullptr;
    FormulaLatexPreviewWidget *m_preview = nullptr;
    // Kept for the life of the row, so a refresh does not switch the preview back off.
    bool m_previewOn = false;
};
