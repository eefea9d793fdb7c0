#include "ui/CompiledResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initIconResources()
{
#ifdef TQ_HAVE_ICON_RESOURCES
    Q_INIT_RESOURCE(tq_icons);
#endif
// The LaTeX palette's item icons, typeset at build time (tools/latexpalette
// adds the library and this definition).
#ifdef TQ_HAVE_LATEX_ICON_RESOURCES
    Q_INIT_RESOURCE(tq_latex_icons);
#endif
// The visual palette's images, typeset at build time (tools/visualpalette).
#ifdef TQ_HAVE_VISUAL_ICON_RESOURCES
    Q_INIT_RESOURCE(tq_visual_icons);
#endif
}

void ensureCompiledResources()
{
    static std::once_flag once;
    std::call_once(once, initIconResources);
}
