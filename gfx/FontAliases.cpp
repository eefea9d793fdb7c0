#include <map>

#include "gfx/FontManager.h"

namespace gfx {

// Families the program names that Debian does not ship, and the installed
// families that stand in for them (metric-compatible where one exists).
const std::vector<std::string>& FontManager::standardFamilyAliases(const std::string& family) {
  static const std::map<std::string, std::vector<std::string>> aliases = {
      {"Microsoft YaHei", {"Noto Sans CJK SC", "Noto Sans CJK", "WenQuanYi Micro Hei", "Droid Sans Fallback"}},
      {"SimSun", {"Noto Serif CJK SC", "Noto Sans CJK SC", "AR PL UMing CN", "Droid Sans Fallback"}},
      {"SimHei", {"Noto Sans CJK SC", "WenQuanYi Zen Hei"}},
      {"Times New Roman", {"Tinos", "Liberation Serif", "DejaVu Serif"}},
      {"Arial", {"Arimo", "Liberation Sans", "DejaVu Sans"}},
      {"Courier New", {"Cousine", "Liberation Mono", "DejaVu Sans Mono"}},
      {"Menlo", {"DejaVu Sans Mono", "Liberation Mono", "Cousine"}},
      {"Consolas", {"DejaVu Sans Mono", "Liberation Mono", "Cousine"}},
      {"Cambria Math", {"STIX Two Math", "Latin Modern Math", "DejaVu Serif"}},
  };
  static const std::vector<std::string> none;
  const auto it = aliases.find(family);
  return it == aliases.end() ? none : it->second;
}

}  // namespace gfx
