# Shared build helpers.
include_guard(GLOBAL)

set(TQ_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# TqTestPaths.h: the source and build folders for the tests that need them
# (a header rather than a definition on every test's compile line).
set(TQ_TEST_PATHS_DIR ${PROJECT_BINARY_DIR}/tq-test-paths)
configure_file(${TQ_CMAKE_DIR}/TqTestPaths.h.in ${TQ_TEST_PATHS_DIR}/TqTestPaths.h @ONLY)

# tq_test_program(target): what every test program shares: the environment
# it sets before main and the folder of TqTestPaths.h.
function(tq_test_program target)
  target_sources(${target} PRIVATE ${TQ_CMAKE_DIR}/TqTestEnvironment.cpp)
  target_include_directories(${target} PRIVATE ${TQ_TEST_PATHS_DIR})
endfunction()

set(TQ_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 at -O3 (Release) reports overlapping copies inside std::string's own
# inlined code wherever strings are joined (a known false -Wrestrict of that
# release); the -O2 builds never see it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TQ_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()
# CI builds with this on, so a warning in our code fails the run there.
option(TQ_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" OFF)
if(TQ_WARNINGS_AS_ERRORS)
  list(APPEND TQ_WARNINGS -Werror)
endif()

macro(tq_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# tq_warnings(target): our warning set, only on our own code.
function(tq_warnings target)
  target_compile_options(${target} PRIVATE ${TQ_WARNINGS})
endfunction()

# A library may name a neighbour declared after it, so such names are checked
# once every folder has been read: a misspelt one stops the configure run
# instead of becoming a bare -l flag the linker meets much later.
function(tq_check_library_dependencies)
  get_property(pairs GLOBAL PROPERTY TQ_LIBRARY_DEPENDENCIES)
  set(unknown)
  foreach(pair ${pairs})
    string(REPLACE ">" ";" parts "${pair}")
    list(GET parts 0 lib)
    list(GET parts 1 dependency)
    if(NOT TARGET ${dependency})
      list(APPEND unknown "${lib} links ${dependency}")
    endif()
  endforeach()
  if(unknown)
    list(JOIN unknown "\n  " text)
    message(FATAL_ERROR "tq_library: no target of these names:\n  ${text}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tq_check_library_dependencies)

# tq_library(NAME <name> [SOURCES ...] [GLOB] [LIBS ...] [INCLUDE_PARENT])
# A static library for one folder. GLOB picks up every .cpp/.h below the
# folder except tests/ and subfolders with their own CMakeLists.txt (so several
# people can add files without editing this).
function(tq_library)
  cmake_parse_arguments(A "GLOB" "NAME" "SOURCES;LIBS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(A_GLOB)
    file(GLOB_RECURSE globbed CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER globbed EXCLUDE REGEX "/tests/")
    # A subfolder with its own CMakeLists.txt is a library of its own.
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(own ${own_lists})
      get_filename_component(own_dir ${own} DIRECTORY)
      list(FILTER globbed EXCLUDE REGEX "^${own_dir}/")
    endforeach()
    list(APPEND srcs ${globbed})
  endif()
  set(libs ${A_LIBS})
  foreach(l ${libs})
    # Imported targets (Qt6::Core) are checked by CMake itself; a file path
    # or a linker flag is taken as it stands. A name that is no target yet is
    # looked at again once every folder has been read.
    if(NOT TARGET ${l} AND NOT l MATCHES "::" AND NOT IS_ABSOLUTE "${l}" AND NOT l MATCHES "^-")
      set_property(GLOBAL APPEND PROPERTY TQ_LIBRARY_DEPENDENCIES "${A_NAME}>${l}")
    endif()
  endforeach()
  # Headers stay in the sources so that moc sees Q_OBJECT classes declared
  # only in a header, and a glob that brings a new header re-runs moc.
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|c|h|hpp|qrc)$")
  set(compiled ${srcs})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|c|qrc)$")
  if(NOT compiled)
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${A_NAME} INTERFACE ${libs})
    return()
  endif()
  add_library(${A_NAME} STATIC ${srcs})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${libs})
  tq_warnings(${A_NAME})
endfunction()

# tq_tests(NAME <exe> [SOURCES ...] [GLOB] [LIBS ...] [QT_OFFSCREEN] [LABELS ...] [LOCK <name>])
# One GoogleTest executable per folder; GLOB takes tests/*.cpp. LOCK keeps the
# tests from running beside others holding the same lock (e.g. the X clipboard,
# which every test on the run's display shares).
function(tq_tests)
  if(NOT TQ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GLOB;QT_OFFSCREEN" "NAME;LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(A_GLOB)
    file(GLOB globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    list(APPEND srcs ${globbed})
  endif()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|c|h|qrc)$")
  if(NOT srcs MATCHES "\\.cpp")
    return()
  endif()
  add_executable(${A_NAME} ${srcs})
  tq_test_program(${A_NAME})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(A_QT_OFFSCREEN)
    target_compile_definitions(${A_NAME} PRIVATE TQ_QT_OFFSCREEN)
  endif()
  tq_warnings(${A_NAME})
  # The environment (TQ_SOURCE_DIR, TQ_BINARY_DIR, QT_QPA_PLATFORM) is set by
  # TqTestEnvironment.cpp: a list-valued ENVIRONMENT does not survive discovery.
  set(props TIMEOUT 600)
  if(A_LABELS)
    # One label only: a list would be split the same way as ENVIRONMENT.
    list(GET A_LABELS 0 label)
    list(APPEND props LABELS ${label})
  endif()
  if(A_LOCK)
    list(APPEND props RESOURCE_LOCK ${A_LOCK})
  endif()
  gtest_discover_tests(${A_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
