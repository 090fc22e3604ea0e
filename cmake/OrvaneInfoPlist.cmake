# The application bundle's Info.plist, written when the build is configured
# from the constants the compiled-in manifest is made of
# (manifest/app_constants.hpp, manifest/packaging_settings.hpp) and
# cmake/OrvaneInfo.plist.in, so that a re-configure can never leave a generic
# Info.plist in the bundle. macos.info_plist compares it with what
# orvane_info_plist writes from the manifest itself.
#
#   orvane_write_info_plist(<output file> <executable name>)

set(_ORVANE_INFO_PLIST_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

# The string constant `name` of a header: `inline constexpr ... name = "text";`.
function(_orvane_header_string header name out)
  file(STRINGS "${header}" lines REGEX "[ \t]${name} = \"[^\"]*\"")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${header}: expected one string constant ${name}, found ${count}")
  endif()
  string(REGEX MATCH "\"([^\"]*)\"" ignored "${lines}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(_orvane_xml_escaped text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  string(REPLACE "'" "&apos;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(orvane_write_info_plist output executable)
  get_filename_component(root "${_ORVANE_INFO_PLIST_ROOT}" ABSOLUTE)
  set(constants "${root}/manifest/app_constants.hpp")
  set(packaging "${root}/manifest/packaging_settings.hpp")
  set(template "${root}/cmake/OrvaneInfo.plist.in")
  # A change to any of them configures again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${constants}" "${packaging}" "${template}")

  _orvane_header_string("${constants}" k_product_name name)
  _orvane_header_string("${constants}" k_version_text version)
  _orvane_header_string("${constants}" k_bundle_identifier identifier)
  # The .icns file among the icons, by its file name; the macOS packaging
  # section is the first minimum_system_version of the settings.
  file(STRINGS "${constants}" icns_lines REGEX "\"[^\"]*\\.icns\"")
  string(REGEX MATCH "\"([^\"]*/)?([^\"/]*\\.icns)\"" ignored "${icns_lines}")
  set(icon "${CMAKE_MATCH_2}")
  file(STRINGS "${packaging}" minimum_lines REGEX "minimum_system_version = \"[^\"]*\"")
  list(GET minimum_lines 0 minimum_line)
  string(REGEX MATCH "\"([^\"]*)\"" ignored "${minimum_line}")
  set(minimum "${CMAKE_MATCH_1}")
  foreach(value IN ITEMS name version identifier icon minimum)
    if("${${value}}" STREQUAL "")
      message(FATAL_ERROR "orvane_write_info_plist: no ${value} found in the manifest's constants")
    endif()
  endforeach()

  _orvane_xml_escaped("${name}" BUNDLE_NAME)
  _orvane_xml_escaped("${identifier}" BUNDLE_IDENTIFIER)
  _orvane_xml_escaped("${version}" BUNDLE_VERSION)
  _orvane_xml_escaped("${executable}" BUNDLE_EXECUTABLE)
  _orvane_xml_escaped("${icon}" BUNDLE_ICON_FILE)
  _orvane_xml_escaped("${minimum}" MINIMUM_SYSTEM_VERSION)
  set(COPYRIGHT_ENTRY "")  # the manifest sets no copyright
  configure_file("${template}" "${output}" @ONLY)
endfunction()
