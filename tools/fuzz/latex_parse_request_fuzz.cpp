// The LaTeX parse route's input: a parse request (LaTeX and text attribute)
// through the engine's parser into native data, which must pass the check
// every reader of native data applies.
#include "FuzzSupport.h"
#include "proto/NativeDataReader.h"
#include "tools/servicehost/LatexParseRequest.h"
#include "tools/servicehost/LatexToNative.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LatexParseRequest request;
  std::string error;
  if (!readLatexParseRequest(std::string_view(reinterpret_cast<const char*>(data), size), request, error)) return 0;
  LatexToNativeResult result;
  if (!latexToNative(request.latex, request.attribute, result, error)) return 0;
  if (!NativeData::checkNativeData(result.view)) {
    std::fprintf(stderr, "the parse route made native data that its own check refuses\n");
    std::abort();
  }
  return 0;
}
