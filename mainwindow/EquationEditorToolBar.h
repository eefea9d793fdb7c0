#pragma once

#include <QWidget>

#include <array>

class EquationEditorToolBarButton;

// The row of icon buttons at the top of the right column: text and formula
// recognition, the recognition history, and the product's online pages.
class EquationEditorToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit EquationEditorToolBar(QWidget *parent = nullptr);

    // Re-applies the buttons' tooltips.
    void retranslate();

signals:
    void textRecognitionClicked();
    void formulaRecognitionClicked();
    void formulaRecognitionHistoryClicked();

private:
    std::array<EquationEditorToolBarButton *, 5> m_buttons{};
};
