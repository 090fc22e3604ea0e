# The application bundle on macOS.
#
#   orvane_macos_bundle(<executable target>)
#     On Apple systems, makes the target an .app bundle with icons/icon.icns in
#     Contents/Resources and an Info.plist written when the build is
#     configured from the manifest's constants (name, identifier, version,
#     icon, oldest macOS) and cmake/OrvaneInfo.plist.in (OrvaneInfoPlist.cmake),
#     so that the bundle and the running program cannot disagree. Installing
#     (`cmake --install <build> --prefix <folder>`) puts a self-contained
#     bundle there, signed with ORVANE_CODESIGN_IDENTITY (OrvaneMacFixBundle).
#     Elsewhere it does nothing.
#
# The bundle is for arm64 and macOS 11 or later. Both are chosen before the
# project is declared, so they are given when the build is configured:
#   cmake -S . -B build-mac -DCMAKE_OSX_ARCHITECTURES=arm64 -DCMAKE_OSX_DEPLOYMENT_TARGET=11.0
# Configuring on Apple with anything else warns.
#
#   orvane_macos_host_tools(<tool target>...)
#     On Apple systems, builds the tools that run during the build for the
#     build Mac's own processor, so that an Intel Mac builds the arm64 bundle
#     too (the libraries the tools link must then be there for that processor,
#     and the application's for arm64). Elsewhere it does nothing.

set(_ORVANE_MAC_BUNDLE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

function(orvane_macos_bundle target)
  if(NOT APPLE)
    return()
  endif()
  get_filename_component(root "${_ORVANE_MAC_BUNDLE_ROOT}" ABSOLUTE)
  if(NOT CMAKE_OSX_ARCHITECTURES STREQUAL "arm64")
    message(WARNING "The application bundle is built for arm64: configure with -DCMAKE_OSX_ARCHITECTURES=arm64")
  endif()
  if(NOT CMAKE_OSX_DEPLOYMENT_TARGET STREQUAL "11.0")
    message(WARNING "The application bundle runs on macOS 11 or later: configure with -DCMAKE_OSX_DEPLOYMENT_TARGET=11.0")
  endif()

  set(icon "${root}/icons/icon.icns")
  target_sources(${target} PRIVATE "${icon}")
  set_source_files_properties("${icon}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  set_target_properties(${target} PROPERTIES MACOSX_BUNDLE TRUE)

  # The Info.plist is the bundle's own from the first configure on: CMake
  # copies MACOSX_BUNDLE_INFO_PLIST into the bundle, and a re-configure
  # writes it from the same constants again.
  include(OrvaneInfoPlist)
  set(plist "${CMAKE_CURRENT_BINARY_DIR}/${target}-Info.plist")
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  orvane_write_info_plist("${plist}" "${output_name}")
  set_target_properties(${target} PROPERTIES MACOSX_BUNDLE_INFO_PLIST "${plist}")

  # `cmake --install` gives a self-contained, signed bundle: the libraries
  # from outside the system go into Contents/Frameworks (OrvaneMacFixBundle).
  set(default_dirs "")
  foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND default_dirs "${prefix}/lib")
  endforeach()
  set(ORVANE_MACOS_LIBRARY_DIRS "${default_dirs}" CACHE STRING
      "Folders of the libraries the bundle takes in, where their install names do not lead to them")
  set(ORVANE_CODESIGN_IDENTITY "-" CACHE STRING "codesign identity of the installed bundle; - signs ad hoc")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "@executable_path/../Frameworks")
  install(TARGETS ${target} BUNDLE DESTINATION .)
  install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\"
    \"-DBUNDLE=\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${target}>.app\"
    \"-DEXECUTABLE=$<TARGET_FILE_NAME:${target}>\"
    \"-DDEPLOYMENT_TARGET=${CMAKE_OSX_DEPLOYMENT_TARGET}\"
    \"-DIDENTITY=${ORVANE_CODESIGN_IDENTITY}\"
    \"-DSEARCH_DIRS=${ORVANE_MACOS_LIBRARY_DIRS}\"
    -P \"${root}/cmake/OrvaneMacFixBundle.cmake\"
    COMMAND_ERROR_IS_FATAL ANY)")
endfunction()

function(orvane_macos_host_tools)
  if(NOT APPLE)
    return()
  endif()
  set(host_arch x86_64)
  if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(arm64|aarch64)$")
    set(host_arch arm64)
  endif()
  foreach(tool IN LISTS ARGN)
    set_target_properties(${tool} PROPERTIES OSX_ARCHITECTURES ${host_arch})
  endforeach()
endfunction()
