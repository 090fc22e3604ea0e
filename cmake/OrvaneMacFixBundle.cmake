# Run at install time on macOS (see orvane_macos_bundle): makes the installed
# bundle self-contained and signs it.
#
#   cmake -DBUNDLE=<path of the .app> -DEXECUTABLE=<name in Contents/MacOS>
#         -DDEPLOYMENT_TARGET=11.0 -DIDENTITY=<codesign identity, "-" for ad hoc>
#         [-DSEARCH_DIRS=<folders of the libraries, ;-separated>] -P OrvaneMacFixBundle.cmake
#
# Every library the executable loads from outside the system (/System/Library,
# /usr/lib) is copied into Contents/Frameworks under the name it was linked
# by, given the install name @rpath/<name>, and every reference to it is
# changed to that name; the executable finds them through its run path
# @executable_path/../Frameworks. A library built for a newer macOS than the
# bundle's oldest is refused: it would stop the program at launch there.
# Then the libraries are signed, and the bundle after them, with the
# hardened runtime.
foreach(required BUNDLE EXECUTABLE DEPLOYMENT_TARGET IDENTITY)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "OrvaneMacFixBundle: ${required} is required")
  endif()
endforeach()
set(executable "${BUNDLE}/Contents/MacOS/${EXECUTABLE}")
set(frameworks "${BUNDLE}/Contents/Frameworks")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${out}${err}")
  endif()
endfunction()

# The oldest macOS a Mach-O file loads on: LC_BUILD_VERSION's minos, or the
# older LC_VERSION_MIN_MACOSX's version.
function(minimum_macos file out)
  execute_process(COMMAND otool -l "${file}" OUTPUT_VARIABLE commands RESULT_VARIABLE status)
  set(found "")
  if(status EQUAL 0 AND commands MATCHES "LC_BUILD_VERSION[^\n]*\n[^\n]*\n[^\n]*\n[ \t]*minos ([0-9.]+)")
    set(found "${CMAKE_MATCH_1}")
  elseif(status EQUAL 0 AND commands MATCHES "LC_VERSION_MIN_MACOSX[^\n]*\n[^\n]*\n[ \t]*version ([0-9.]+)")
    set(found "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${executable}"
  RESOLVED_DEPENDENCIES_VAR libraries
  UNRESOLVED_DEPENDENCIES_VAR unresolved
  DIRECTORIES ${SEARCH_DIRS}
  POST_EXCLUDE_REGEXES "^/System/Library/" "^/usr/lib/")
if(unresolved)
  message(FATAL_ERROR "libraries the executable links that were not found: ${unresolved}; "
                      "name their folders in ORVANE_MACOS_LIBRARY_DIRS")
endif()

file(MAKE_DIRECTORY "${frameworks}")
set(bundled "")
foreach(library IN LISTS libraries)
  get_filename_component(name "${library}" NAME)
  get_filename_component(real "${library}" REALPATH)
  minimum_macos("${real}" minimum)
  if(minimum STREQUAL "")
    message(FATAL_ERROR "${real}: its oldest macOS cannot be read")
  endif()
  if(minimum VERSION_GREATER DEPLOYMENT_TARGET)
    message(FATAL_ERROR "${real} is built for macOS ${minimum} or later, the bundle for ${DEPLOYMENT_TARGET}: "
                        "build it for ${DEPLOYMENT_TARGET} (README, macOS)")
  endif()
  run(cp -f "${real}" "${frameworks}/${name}")
  run(chmod u+w "${frameworks}/${name}")
  list(APPEND bundled "${name}")
endforeach()

# Each reference, by whatever path it was linked, becomes @rpath/<name>.
foreach(binary IN ITEMS "${executable}" ${bundled})
  if(NOT IS_ABSOLUTE "${binary}")
    set(binary "${frameworks}/${binary}")
    get_filename_component(own "${binary}" NAME)
    run(install_name_tool -id "@rpath/${own}" "${binary}")
  endif()
  execute_process(COMMAND otool -L "${binary}" OUTPUT_VARIABLE listing)
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]+([^ \t]+) \\(")
      continue()
    endif()
    set(reference "${CMAKE_MATCH_1}")
    get_filename_component(name "${reference}" NAME)
    if(name IN_LIST bundled AND NOT reference STREQUAL "@rpath/${name}")
      run(install_name_tool -change "${reference}" "@rpath/${name}" "${binary}")
    endif()
  endforeach()
endforeach()

# The libraries first: a bundle's signature covers what it holds.
set(sign codesign --force --sign "${IDENTITY}" --options runtime)
if(NOT IDENTITY STREQUAL "-")
  list(APPEND sign --timestamp)
endif()
foreach(name IN LISTS bundled)
  run(${sign} "${frameworks}/${name}")
endforeach()
run(${sign} "${BUNDLE}")
list(LENGTH bundled count)
message(STATUS "Bundle ${BUNDLE}: ${count} libraries in Contents/Frameworks, signed with identity ${IDENTITY}")
