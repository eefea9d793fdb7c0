#pragma once

#include <QFrame>

struct VisualTemplateGroup;

// One page of the visual palette's pop-up: the items of one group as 48 x 48
// image buttons in a grid of four columns.
class VisualTemplateGroupPanel : public QFrame
{
    Q_OBJECT
public:
    explicit VisualTemplateGroupPanel(QWidget *parent = nullptr);
    ~VisualTemplateGroupPanel() override;

    // Rebuilds the grid for `group`.
    void setGroup(const VisualTemplateGroup &group);

signals:
    void actionTriggered(int action);
};
