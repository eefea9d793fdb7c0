# tq_palette_images(TOOL <generator> DATA <data file> NAME <resource name>
#                   LIBRARY <library> DEFINE <definition> COMMENT <text>):
# runs a palette's image generator on its data file, compiles the images into
# a resource library and links it into the shared widgets, which register the
# resource when <definition> is set. Reruns when the data file or the
# generator (and with it the engine) changes.
function(tq_palette_images)
  cmake_parse_arguments(A "" "TOOL;DATA;NAME;LIBRARY;DEFINE;COMMENT" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/images)
  set(qrc ${out}/${A_NAME}.qrc)
  set(rcc_out ${CMAKE_CURRENT_BINARY_DIR}/qrc_${A_NAME}.cpp)
  add_custom_command(OUTPUT ${rcc_out}
    COMMAND ${A_TOOL} ${A_DATA} ${PROJECT_SOURCE_DIR}/build-resources/latex ${out} ${qrc}
    COMMAND Qt6::rcc --name ${A_NAME} --no-compress -o ${rcc_out} ${qrc}
    DEPENDS ${A_TOOL} ${A_DATA}
    COMMENT "${A_COMMENT}"
    VERBATIM)
  set_source_files_properties(${rcc_out} PROPERTIES SKIP_AUTOGEN ON)
  add_library(${A_LIBRARY} STATIC ${rcc_out})
  target_link_libraries(${A_LIBRARY} PUBLIC Qt6::Core)
  set_target_properties(${A_LIBRARY} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(ui PUBLIC ${A_LIBRARY})
  target_compile_definitions(ui PRIVATE ${A_DEFINE})
endfunction()
