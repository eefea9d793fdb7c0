#pragma once

#include "export/EquationEditorMode.h"

#include <QFrame>

#include <array>

class QPushButton;

// The three-way switch between the editor modes at the top of the left column.
// It reports the user's choice and shows the mode the window sets.
class EquationModeSwitchBar : public QFrame
{
    Q_OBJECT
public:
    explicit EquationModeSwitchBar(QWidget *parent = nullptr);

    // Highlights the mode's tab; emits modeChanged only when notify is true.
    void setMode(EquationEditorMode mode, bool notify);
    EquationEditorMode mode() const { return m_mode; }

    // Re-applies the tab texts and the widths that follow them.
    void retranslate();

signals:
    void modeChanged(EquationEditorMode mode);

private:
    void applyTabTexts();

    EquationEditorMode m_mode = EquationEditorMode::LaTeX;
    std::array<QPushButton *, 3> m_tabs{};
};
