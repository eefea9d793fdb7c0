#pragma once

#include <QDialog>

class FormulaOcrResultListDialog;
class QPushButton;
class QStackedWidget;
class TextOcrResultListDialog;

// The "Recognition Results" window: the text records on tab 0, the formula
// records on tab 1. Closing only hides it.
class OcrResultListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OcrResultListDialog(QWidget *parent);

    void selectTab(int index);
    int currentTab() const { return m_tab; }
    void retranslate();

    TextOcrResultListDialog *textPage() const { return m_textPage; }
    FormulaOcrResultListDialog *formulaPage() const { return m_formulaPage; }
    QPushButton *textTab() const { return m_textTab; }
    QPushButton *formulaTab() const { return m_formulaTab; }
    QStackedWidget *pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPushButton *makeTab();
    void fitTabs();

    QStackedWidget *m_pages = nullptr;
    TextOcrResultListDialog *m_textPage = nullptr;
    FormulaOcrResultListDialog *m_formulaPage = nullptr;
    QPushButton *m_textTab = nullptr;
    QPushButton *m_formulaTab = nullptr;
    int m_tab = 0;
};

// Shows the one results window (created on first use over the parent) on the
// given tab: 0 text, 1 formula, with both pages rebuilt, placed at the top
// right of the cursor's screen.
void openOcrResultListDialog(QWidget *parent, int tab);
// The window once opened (null before, or after its parent took it away).
OcrResultListDialog *ocrResultListDialog();
// The window whose capture or history opened the results last (null before,
// or once it is gone): one results window serves every editor window, and
// what its rows insert goes to this one alone.
QWidget *ocrResultListTargetWindow();
