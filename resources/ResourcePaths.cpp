/*
 * Names the translation inside Qt's resource system, which the leading colon selects.
 */
#include "resources/ResourcePaths.h"

namespace resources {

QString chineseTranslationPath()
{
    return QStringLiteral(":/i18n/tarvequillo_zh_CN.qm");
}

} // namespace resources
