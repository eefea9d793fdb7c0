#pragma once

#include "templates/LatexTemplateButton.h"

// The flat image button of the visual palette's strip, for a group or a quick
// item: a white rounded face with a thick blue frame while the pointer is on
// it. Hover tracking (the `hovered` property and `hoveredChanged`) is the
// palette button's.
class VisualTemplateGroupButton : public LatexTemplateButton
{
    Q_OBJECT
public:
    explicit VisualTemplateGroupButton(QWidget *parent = nullptr);
    ~VisualTemplateGroupButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
