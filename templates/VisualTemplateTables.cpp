/*
 * Gives bounds-checked access to the generated group table and wraps the loose quick items as a
 * group of the same type.
 */
#include "templates/VisualTemplateTables.h"

int visualTemplateGroupCount()
{
    return kVisualTemplateGroupCount;
}

const VisualTemplateGroup *visualTemplateGroupAt(int index)
{
    // Unsigned, so that negative indexes fall out too.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kVisualTemplateGroupCount))
        return nullptr;
    return &visualTemplateGroups[index];
}

const VisualTemplateGroup &visualQuickTemplateGroup()
{
    // Built on the first call and then shared by later ones.
    static const VisualTemplateGroup quick{QStringLiteral("quick"), visualQuickTemplateItems,
                                           visualQuickTemplateItemCount};
    return quick;
}
