# The macOS backend's compile check, for systems that are not Apple's: every
# .mm file of shell/cocoa compiled to an object (-c, warnings as errors) by
# clang as Objective-C++ with ARC, blocks and C++20, against GNUstep's AppKit
# and Foundation headers, with declarations of our own for the WebKit and
# libdispatch calls the backend makes (shell/cocoa/check/include) and a prefix
# header for what GNUstep lacks (shell/cocoa/check/compat_prefix.h). Nothing is
# linked or run: it finds compile errors, not behaviour.
#
#   orvane_macos_compile_check()
#     One CTest entry per .mm file, "macos.compile.<file>", label macos. Where
#     clang++, GNUstep's headers, the block runtime header or GCC's Objective-C
#     headers are missing, each entry reports itself skipped and says what is
#     missing (scripts/install-deps.sh installs them on Debian).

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

  # GCC's runtime is what GNUstep is built for here; ARC needs the newer
  # runtime's rules, which clang takes when it is named explicitly.
  set(flags
    -x objective-c++ -std=c++20 -fobjc-arc -fblocks -fobjc-runtime=gnustep-2.0
    -fexceptions -fobjc-exceptions -fconstant-string-class=NSConstantString
    -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -DGNU_GUI_LIBRARY=1 -DGNU_RUNTIME=1
    -isystem "${backend}/check/include" -isystem "${support}" -isystem "${ORVANE_MACOS_CHECK_GNUSTEP}"
    ${blocks_include} -I "${root}"
    -include "${backend}/check/compat_prefix.h"
    # The project's warnings (OrvaneTargets.cmake), as errors.
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wconversion
    -Wsign-conversion -Wformat=2 -Werror)
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME)
    add_test(NAME macos.compile.${name}
             COMMAND "${ORVANE_MACOS_CHECK_CLANG}" ${flags} -c "${source}" -o "${support}/${name}.o")
    set_tests_properties(macos.compile.${name} PROPERTIES LABELS macos TIMEOUT 120)
  endforeach()
endfunction()
