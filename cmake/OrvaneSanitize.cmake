# Building the whole tree under clang's sanitizers, and the fuzz targets.
#
#   -DORVANE_SANITIZE=address,undefined
#     Every target of the project is compiled and linked with
#     -fsanitize=<list>, without recovery: the first report ends the process
#     with a failure, so any report fails the test that caused it. CTest hands
#     every test (and the programs the tests start) the runtime options below
#     through the environment of the ctest process: halting on the first
#     report and the suppressions of tests/sanitizer/, which cover only
#     libraries we do not build.
#
#   ORVANE_FUZZ (on by default when sanitizing with clang)
#     Builds the libFuzzer targets of tests/fuzz, each also registered as a
#     short CTest run with the label `fuzz`.
#
# The preset `sanitize` (CMakePresets.json) configures such a tree with clang.

set(ORVANE_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined (clang); empty for none")

if(NOT ORVANE_SANITIZE)
  set(ORVANE_FUZZ OFF CACHE BOOL "Build the libFuzzer targets (needs ORVANE_SANITIZE and clang)")
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ORVANE_SANITIZE needs clang for C and C++: configure with CC=clang CXX=clang++ "
                      "(or the preset `sanitize`)")
endif()
set(ORVANE_FUZZ ON CACHE BOOL "Build the libFuzzer targets (needs ORVANE_SANITIZE and clang)")

# Frame pointers keep the reports' stacks whole; debug information names lines.
add_compile_options(-fsanitize=${ORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${ORVANE_SANITIZE} -fno-sanitize-recover=all)
# The fuzz targets are guided by coverage of the readers they drive, which live
# in the project's libraries: every target gets the coverage hooks, and only the
# fuzz targets link libFuzzer (elsewhere the sanitizer runtime's empty hooks run).
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Options of the sanitizer runtimes for every test of this tree. ctest reads
# this file (a test include file) before it runs anything, so every test and
# every program a test starts inherits them; the web engine's own processes
# are not instrumented and ignore them. Stack-use-after-return stays off: its
# frames live off the thread's stack, where the web engine's collector, which
# scans the stack of the thread that runs the web view, would not see them.
set(_orvane_suppressions "${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizer")
get_filename_component(_orvane_suppressions "${_orvane_suppressions}" ABSOLUTE)
set(_orvane_sanitizer_env "${CMAKE_BINARY_DIR}/orvane_sanitizer_env.cmake")
file(WRITE "${_orvane_sanitizer_env}"
  "# Written by cmake/OrvaneSanitize.cmake: runtime options of the sanitizers for every test.\n"
  "set(ENV{ASAN_OPTIONS} \"halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:"
  "check_initialization_order=1\")\n"
  "set(ENV{UBSAN_OPTIONS} \"halt_on_error=1:print_stacktrace=1:suppressions=${_orvane_suppressions}/ubsan.supp\")\n"
  "set(ENV{LSAN_OPTIONS} \"print_suppressions=0:suppressions=${_orvane_suppressions}/lsan.supp\")\n")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${_orvane_sanitizer_env}")
