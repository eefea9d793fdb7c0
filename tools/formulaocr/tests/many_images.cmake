# formulaocr given thousands of image paths: the models load and each missing
# file is reported (the runtime's start once overflowed the stack on a long
# command line, dying before the first image).
set(paths "")
foreach(i RANGE 1 3000)
  list(APPEND paths "${WORK}/no_such_capture_with_a_long_name_${i}.png")
endforeach()
execute_process(COMMAND "${FORMULAOCR}" --models "${MODELS}" ${paths}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "formulaocr ended with '${rc}' (want 1, every image missing)\n${err}")
endif()
if(NOT out MATCHES "models loaded in")
  message(FATAL_ERROR "formulaocr did not load its models:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "cannot read" reports "${err}")
list(LENGTH reports n)
if(NOT n EQUAL 3000)
  message(FATAL_ERROR "formulaocr reported ${n} of 3000 missing images")
endif()
