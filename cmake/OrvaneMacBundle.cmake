# The application bundle on macOS.
#
#   orvane_macos_bundle(<executable target>)
#     On Apple systems, makes the target an .app bundle with icons/icon.icns in
#     Contents/Resources and an Info.plist that orvane_info_plist writes from
#     the compiled-in manifest (name, identifier, version, icon, oldest macOS)
#     and cmake/OrvaneInfo.plist.in when the program is built, so that the
#     bundle and the running program cannot disagree. Elsewhere it does nothing.
#
# The bundle is for arm64 and macOS 11 or later. Both are chosen before the
# project is declared, so they are given when the build is configured:
#   cmake -S . -B build-mac -DCMAKE_OSX_ARCHITECTURES=arm64 -DCMAKE_OSX_DEPLOYMENT_TARGET=11.0
# Configuring on Apple with anything else warns.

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
  if(NOT TARGET orvane_info_plist)
    message(FATAL_ERROR "orvane_macos_bundle: orvane_info_plist is not defined; shell/ must be configured first")
  endif()

  set(icon "${root}/icons/icon.icns")
  target_sources(${target} PRIVATE "${icon}")
  set_source_files_properties("${icon}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  set_target_properties(${target} PROPERTIES MACOSX_BUNDLE TRUE)

  # CMake puts a generic Info.plist into the bundle; the one written from the
  # manifest replaces it after every link.
  set(template "${root}/cmake/OrvaneInfo.plist.in")
  set(plist "${CMAKE_CURRENT_BINARY_DIR}/${target}-Info.plist")
  add_custom_command(
    OUTPUT "${plist}"
    COMMAND orvane_info_plist "${template}" "${plist}" "$<TARGET_FILE_NAME:${target}>"
    DEPENDS orvane_info_plist "${template}"
    COMMENT "Writing the bundle's Info.plist from the manifest")
  add_custom_target(${target}_info_plist DEPENDS "${plist}")
  add_dependencies(${target} ${target}_info_plist)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy "${plist}" "$<TARGET_BUNDLE_CONTENT_DIR:${target}>/Info.plist")
endfunction()
