# ONNX Runtime as the imported target onnxruntime::onnxruntime: the library
# and headers that tools/setup/hooks/35-onnxruntime.sh places in
# build-resources/onnxruntime. CMake writes that folder into the runtime path
# of every program that links it, so the app, tests and benchmarks find the
# library there without an install step.
if(TARGET onnxruntime::onnxruntime)
  return()
endif()
set(TQ_ONNXRUNTIME_DIR "${PROJECT_SOURCE_DIR}/build-resources/onnxruntime" CACHE PATH
  "Folder with lib/libonnxruntime.so.1 and include/onnxruntime_cxx_api.h")
set(_ort_lib "${TQ_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1")
if(NOT EXISTS "${_ort_lib}" OR NOT EXISTS "${TQ_ONNXRUNTIME_DIR}/include/onnxruntime_cxx_api.h")
  message(FATAL_ERROR "ONNX Runtime not found in ${TQ_ONNXRUNTIME_DIR}: run tools/setup/install.sh")
endif()
add_library(onnxruntime::onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(onnxruntime::onnxruntime PROPERTIES
  IMPORTED_LOCATION "${_ort_lib}"
  IMPORTED_SONAME "libonnxruntime.so.1"
  INTERFACE_INCLUDE_DIRECTORIES "${TQ_ONNXRUNTIME_DIR}/include"
  # The header's own warnings are not ours.
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TQ_ONNXRUNTIME_DIR}/include")
