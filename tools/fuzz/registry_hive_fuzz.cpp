// Hive files (the user's and the machine's registry): parsed, and what a
// parsed hive writes must parse to the same text.
#include "platform/registry/RegistryHive.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  RegistryHive hive("HKEY_CURRENT_USER");
  if (!hive.parse(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const std::string text = hive.serialize();
  RegistryHive again("HKEY_CURRENT_USER");
  if (!again.parse(text) || again.serialize() != text) std::abort();
  return 0;
}
