#pragma once

#include <QString>

// Paths of the resources compiled into the program.
namespace resources {

// The compiled Chinese translation of the interface texts.
QString chineseTranslationPath();

} // namespace resources
