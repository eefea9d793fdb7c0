#pragma once
// What the fuzz targets share: where the repository's resources are.

#include <cstdlib>
#include <string>

namespace fuzzsupport {

// The source folder: TQ_SOURCE_DIR from the environment when set, else the
// folder the target was built from.
inline std::string sourceFolder() {
  const char* env = std::getenv("TQ_SOURCE_DIR");
  return env && *env ? env : TQ_SOURCE_DIR;
}

}  // namespace fuzzsupport
