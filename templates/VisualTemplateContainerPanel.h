#pragma once

#include <QFrame>

// The palette of visual constructs above the visual editor.
// Stand-in until the palettes land: a labelled panel.
class VisualTemplateContainerPanel : public QFrame
{
    Q_OBJECT
public:
    explicit VisualTemplateContainerPanel(QWidget *parent = nullptr);

signals:
    void visualActionTriggered(int action);
};
