#pragma once

// The static tables of the visual palette: 20 groups of insert actions and the
// quick row. The items come from data/visual_palette.txt, turned into C++ at
// build time; they are built at start-up and never change.

#include <QString>

// One palette item: the name of its image and the visual editor's action id
// that a click hands on unchanged.
struct VisualTemplateItem
{
    QString name;
    int action = 0;
};

// One palette group; its name is also the name of its button's image.
struct VisualTemplateGroup
{
    QString name;
    const VisualTemplateItem *items = nullptr;
    int count = 0;
};

inline constexpr int kVisualTemplateGroupCount = 20;

int visualTemplateGroupCount();
// The group of `index` for 0 to 19, else null.
const VisualTemplateGroup *visualTemplateGroupAt(int index);
// The quick row, one object for the whole run.
const VisualTemplateGroup &visualQuickTemplateGroup();

// The generated data.
extern const VisualTemplateGroup visualTemplateGroups[kVisualTemplateGroupCount];
extern const VisualTemplateItem visualQuickTemplateItems[];
extern const int visualQuickTemplateItemCount;
