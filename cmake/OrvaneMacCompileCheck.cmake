# The macOS backend's compile check, for systems that are not Apple's: every
# .mm file of shell/cocoa compiled to an object (-c, warnings as errors) by
# clang as Objective-C++ with ARC, blocks and C++20, against GNUstep's AppKit
# and Foundation headers, with declarations of our own for the WebKit and
# libdispatch calls the backend makes (shell/cocoa/check/include) and a prefix
# header for what GNUstep lacks (shell/cocoa/check/compat_prefix.h). The
# compiler targets Darwin at the bundle's oldest macOS, and our WebKit
# declarations carry Apple's availability and nullability, so that a newer API
# used without @available, or nil passed where it is forbidden, fails here.
# Nothing is linked or run: it finds compile errors, not behaviour.
#
#   orvane_macos_compile_check()
#     One CTest entry per .mm file, "macos.compile.<file>", label macos. Where
#     clang++, GNUstep's headers, the block runtime header or GCC's Objective-C
#     headers are missing, each entry reports itself skipped and says what is
#     missing (scripts/install-deps.sh installs them on Debian). Beside them,
#     "macos.compile_probe.<probe>": files under tests/macos/probes
#     that break one rule each and must be refused for it, and a control that
#     keeps the rules and must compile.

set(_ORVANE_MACOS_CHECK_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

function(orvane_macos_compile_check)
  get_filename_component(root "${_ORVANE_MACOS_CHECK_ROOT}" ABSOLUTE)
  set(backend "${root}/shell/cocoa")
  file(GLOB sources CONFIGURE_DEPENDS "${backend}/*.mm")
  list(SORT sources)

  find_program(ORVANE_MACOS_CHECK_CLANG NAMES clang++ clang++-16 clang++-15 clang++-14)
  find_path(ORVANE_MACOS_CHECK_GNUSTEP AppKit/AppKit.h PATHS /usr/include/GNUstep /usr/local/include/GNUstep
            /usr/GNUstep/System/Library/Headers)
  find_path(ORVANE_MACOS_CHECK_BLOCKS Block.h)
  find_program(ORVANE_MACOS_CHECK_GCC NAMES gcc gcc-12)
  set(objc_dir "")
  if(ORVANE_MACOS_CHECK_GCC)
    execute_process(COMMAND "${ORVANE_MACOS_CHECK_GCC}" -print-file-name=include/objc/objc.h
                    OUTPUT_VARIABLE objc_header OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${objc_header}" AND EXISTS "${objc_header}")
      get_filename_component(objc_dir "${objc_header}" DIRECTORY)
    endif()
  endif()

  set(missing "")
  if(NOT ORVANE_MACOS_CHECK_CLANG)
    list(APPEND missing "clang++ (clang)")
  endif()
  if(NOT ORVANE_MACOS_CHECK_GNUSTEP)
    list(APPEND missing "GNUstep's AppKit headers (libgnustep-gui-dev)")
  endif()
  if(NOT ORVANE_MACOS_CHECK_BLOCKS)
    list(APPEND missing "Block.h (libblocksruntime-dev)")
  endif()
  if(NOT objc_dir)
    list(APPEND missing "GCC's Objective-C runtime headers (gcc, libobjc)")
  endif()

  if(missing)
    string(REPLACE ";" ", " missing_text "${missing}")
    message(WARNING "The macOS compile check will be skipped; missing: ${missing_text}")
    foreach(source IN LISTS sources)
      get_filename_component(name "${source}" NAME)
      add_test(NAME macos.compile.${name}
               COMMAND "${CMAKE_COMMAND}" -E echo "macOS compile check skipped, missing: ${missing_text}")
      set_tests_properties(macos.compile.${name} PROPERTIES LABELS macos
                           SKIP_REGULAR_EXPRESSION "macOS compile check skipped")
    endforeach()
    return()
  endif()

  # GCC's runtime headers, adapted for ARC, in a folder of the build tree.
  set(support "${CMAKE_CURRENT_BINARY_DIR}/macos_compile_check")
  add_custom_command(
    OUTPUT "${support}/objc/runtime.h"
    COMMAND "${CMAKE_COMMAND}" -DSOURCE=${objc_dir} -DDEST=${support}/objc
            -P "${root}/cmake/OrvaneMacCheckObjcHeaders.cmake"
    DEPENDS "${objc_dir}/runtime.h" "${root}/cmake/OrvaneMacCheckObjcHeaders.cmake"
    COMMENT "Adapting GCC's Objective-C runtime headers for the macOS compile check")
  add_custom_target(orvane_macos_check_headers ALL DEPENDS "${support}/objc/runtime.h")

  # A standard folder must not be named again: that would reorder the C++
  # library's own header search.
  set(blocks_include "")
  if(NOT ORVANE_MACOS_CHECK_BLOCKS MATCHES "^/usr(/local)?/include$")
    set(blocks_include -isystem "${ORVANE_MACOS_CHECK_BLOCKS}")
  endif()

  # The compiler targets Darwin, so that availability is judged against the
  # oldest macOS the bundle runs on; the headers stay this system's. A Darwin
  # target searches no Linux folders, so the host's own search list is named
  # (C++ library first), and the Darwin-only spellings __nonnull and
  # __nullable, which the C library uses as macros of its own, are dropped.
  _orvane_macos_check_target(target)
  _orvane_macos_check_host_includes("${ORVANE_MACOS_CHECK_CLANG}" host_includes)
  set(flags
    -target ${target} -U__nonnull -U__nullable -D_GNU_SOURCE -nostdinc -nostdinc++
    -x objective-c++ -std=c++20 -fobjc-arc -fblocks
    -fexceptions -fobjc-exceptions
    -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -DGNU_GUI_LIBRARY=1 -DGNU_RUNTIME=1
    -isystem "${backend}/check/include" -isystem "${support}" -isystem "${ORVANE_MACOS_CHECK_GNUSTEP}"
    ${blocks_include} ${host_includes} -I "${root}"
    -include "${backend}/check/compat_prefix.h"
    # The project's warnings (OrvaneTargets.cmake), as errors.
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wconversion
    -Wsign-conversion -Wformat=2
    # An API newer than the oldest macOS used without @available, and nil
    # where the declarations forbid it.
    -Wunguarded-availability-new -Wunguarded-availability -Wnonnull -Wnullability -Wnullable-to-nonnull-conversion
    -Werror)
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME)
    add_test(NAME macos.compile.${name}
             COMMAND "${ORVANE_MACOS_CHECK_CLANG}" ${flags} -c "${source}" -o "${support}/${name}.o")
    set_tests_properties(macos.compile.${name} PROPERTIES LABELS macos TIMEOUT 300)
  endforeach()

  # The check must be able to fail: each probe breaks one rule and must be
  # refused with that rule's diagnostic; the control breaks none and must pass.
  set(probes "${root}/tests/macos/probes")
  string(JOIN "|" command_text "${ORVANE_MACOS_CHECK_CLANG}" ${flags})  # one argument, whatever the list holds
  foreach(probe_and_rule IN ITEMS "unguarded_macos12.mm|unguarded-availability" "nil_to_nonnull.mm|nonnull"
                                  "nullable_to_nonnull.mm|nullable-to-nonnull-conversion" "guarded_control.mm|")
    string(REPLACE "|" ";" parts "${probe_and_rule}")
    list(GET parts 0 probe)
    list(LENGTH parts count)
    set(rule "")
    if(count GREATER 1)
      list(GET parts 1 rule)
    endif()
    add_test(NAME macos.compile_probe.${probe}
             COMMAND "${CMAKE_COMMAND}" -DRULE=${rule} -DSOURCE=${probes}/${probe} -DOUTPUT=${support}/probe_${probe}.o
                     "-DCOMMAND=${command_text}"
                     -P "${root}/tests/macos/run_probe.cmake")
    set_tests_properties(macos.compile_probe.${probe} PROPERTIES LABELS macos TIMEOUT 300)
  endforeach()
endfunction()

# The Darwin target of the check: this machine's processor, as Apple names it,
# and the oldest macOS the bundle runs on.
function(_orvane_macos_check_target out)
  set(arch x86_64)
  if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(arch arm64)
  endif()
  set(${out} "${arch}-apple-macos${CMAKE_OSX_DEPLOYMENT_TARGET}" PARENT_SCOPE)
endfunction()

# The folders clang searches for <...> when it compiles C++ for this machine,
# in its order, as -isystem flags.
function(_orvane_macos_check_host_includes clang out)
  execute_process(COMMAND "${clang}" -E -v -x c++ /dev/null -o /dev/null
                  ERROR_VARIABLE report OUTPUT_QUIET RESULT_VARIABLE failed)
  string(FIND "${report}" "#include <...> search starts here:" begin)
  string(FIND "${report}" "End of search list." end)
  if(failed OR begin EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "The macOS compile check cannot read ${clang}'s header search list")
  endif()
  math(EXPR begin "${begin} + 35")
  math(EXPR length "${end} - ${begin}")
  string(SUBSTRING "${report}" ${begin} ${length} listing)
  string(STRIP "${listing}" listing)
  string(REGEX REPLACE "[ \t]*\n[ \t]*" ";" listing "${listing}")
  set(flags "")
  foreach(folder IN LISTS listing)
    if(folder)
      list(APPEND flags -isystem "${folder}")
    endif()
  endforeach()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
