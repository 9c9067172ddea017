# Helpers that give every target of one kind the same settings.

# lx_target_defaults(target): warnings and hidden visibility; exported
# symbols are marked explicitly (PLATAPI, the component's exports).
function(lx_target_defaults target)
  target_compile_options(${target} PRIVATE ${LX_WARNINGS})
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# lx_add_plugin(name SOURCES...): a codec plugin, a MODULE library without
# the lib prefix in build/bin/Filters, linked to the one platform library.
function(lx_add_plugin name)
  add_library(${name} MODULE ${ARGN})
  lx_target_defaults(${name})
  target_link_libraries(${name} PRIVATE lxplatform)
  target_include_directories(${name} PRIVATE ${LX_SOURCE_DIR}/codecs/include)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${LX_FILTERS_DIR}
    BUILD_RPATH "${LX_BIN_DIR}" INSTALL_RPATH "$ORIGIN/..;$ORIGIN/../..;$ORIGIN/../../lib")
  install(TARGETS ${name} LIBRARY DESTINATION ${LX_INSTALL_FILTERS_DIR})
endfunction()

# lx_add_gtest(name SOURCES src... [LIBS lib...] [LABELS label...] [CORPUS]
# [LAUNCHER command...]): a GoogleTest program registered with CTest, run as
# `command... program` when a launcher is given. Label "threaded" puts it
# into the ThreadSanitizer run; "nosan" keeps it out of the sanitizer runs.
# CORPUS marks a conformance program over the shared picture corpus: it
# gets the label "corpus" and a main() that reports SKIPPED (exit 77, which
# CTest shows as "Skipped") with the reason when the corpus is not there
# (tests/corpus/corpus_main.cpp). Every other program must pass without it.
function(lx_add_gtest name)
  cmake_parse_arguments(T "CORPUS" "" "SOURCES;LIBS;LABELS;LAUNCHER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  lx_target_defaults(${name})
  find_package(GTest REQUIRED)
  if(T_CORPUS)
    target_link_libraries(${name} PRIVATE lxtest_corpus_main GTest::gtest Threads::Threads ${T_LIBS})
    list(APPEND T_LABELS corpus)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${T_LIBS})
  endif()
  target_compile_definitions(${name} PRIVATE
    LX_CORPUS_DIR="${LX_CORPUS_DIR}" LX_BIN_DIR="${LX_BIN_DIR}"
    LX_SOURCE_DIR="${LX_SOURCE_DIR}" LX_FIXTURES_DIR="${LX_SOURCE_DIR}/tests/fixtures")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_LAUNCHER)
    add_test(NAME ${name} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${name}> WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_CORPUS)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()

# lx_add_benchmark(name SOURCES src... [LIBS lib...]): a Google Benchmark
# program in build/bench (scripts/bench.sh runs them all). Not a test.
function(lx_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} not built")
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  lx_target_defaults(${name})
  target_link_libraries(${name} PRIVATE benchmark::benchmark Threads::Threads ${B_LIBS})
  target_compile_definitions(${name} PRIVATE
    LX_CORPUS_DIR="${LX_CORPUS_DIR}" LX_BIN_DIR="${LX_BIN_DIR}" LX_SOURCE_DIR="${LX_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
