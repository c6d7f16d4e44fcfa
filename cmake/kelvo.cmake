# Helpers shared by every folder: unit tests and benchmarks.

# kelvo_add_test(NAME SOURCES... LIBS libs...): a GoogleTest executable registered with ctest.
# Test executables live in build/tests, never in the program folder. Their sources are compiled in
# unity batches: GoogleTest's headers and templates dominate a test file's compile time, and a batch
# pays for them once instead of once a file. Within a target, names at file scope (helpers in
# anonymous namespaces) must therefore differ between files, and no local may be called `slots`,
# `signals` or `emit`, which Qt's headers define as macros.
function(kelvo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tracking where each optimised local lives takes more than half the compile time of the long
  # test bodies; it changes no code, and the tests keep their full debug information but for that.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-var-tracking>)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${KELVO_BIN_DIR}"
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE 8)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KELVO_BIN_DIR=${KELVO_BIN_DIR}")
endfunction()

# kelvo_add_bench(NAME SOURCES... LIBS libs...): a Google Benchmark executable, built but not run by ctest.
function(kelvo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-var-tracking>)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${KELVO_BIN_DIR}")
endfunction()

include(GoogleTest)
