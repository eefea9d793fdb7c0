#pragma once

#include <QFrame>

// The visual mode's tool bar.
// Stand-in until the visual editor lands: a labelled strip.
class VisualEquationToolBar : public QFrame
{
    Q_OBJECT
public:
    explicit VisualEquationToolBar(QWidget *parent = nullptr);

    void retranslateUi();
};
