# Embedding page files into the program at build time.
#
#   orvane_embed_content(<output.cpp> DIRECTORY <dir> SYMBOL <ns::name> [TARGET <target>])
#     Every file below <dir>, Brotli-compressed, as
#     `const content::StaticContentDescription ns::name` with keys "/" + the
#     path below <dir>. Also writes <output>.hpp declaring it.
#
#   orvane_embed_text(<output.cpp> NAMESPACE <ns> FILES <name>=<file>... [TARGET <target>])
#     Each file's exact bytes as `const std::string_view ns::<name>` (a NUL
#     follows the viewed bytes). Also writes <output>.hpp declaring them.
#
# A relative <output.cpp> is placed in the current binary directory, relative
# input paths are taken from the current source directory. With TARGET, the
# generated source and header are added to that target, the header's folder
# becomes one of its include directories, and (for content) the target links
# orvane_content. Without TARGET, add both outputs to a target of this same
# directory yourself. The sources are regenerated when an input file or the
# embedder changes; files added to or removed from <dir> are seen at the next
# build through a re-glob.

function(_orvane_embed_paths output out_source out_header)
  if(NOT IS_ABSOLUTE "${output}")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${output}")
  endif()
  get_filename_component(folder "${output}" DIRECTORY)
  get_filename_component(stem "${output}" NAME_WLE)
  set(${out_source} "${output}" PARENT_SCOPE)
  set(${out_header} "${folder}/${stem}.hpp" PARENT_SCOPE)
endfunction()

function(_orvane_embed_attach target source header)
  if(NOT target)
    return()
  endif()
  get_filename_component(folder "${header}" DIRECTORY)
  target_sources(${target} PRIVATE "${source}" "${header}")
  target_include_directories(${target} PRIVATE "${folder}")
endfunction()

function(orvane_embed_content output)
  cmake_parse_arguments(ARG "" "DIRECTORY;SYMBOL;TARGET" "" ${ARGN})
  if(NOT ARG_DIRECTORY OR NOT ARG_SYMBOL)
    message(FATAL_ERROR "orvane_embed_content: DIRECTORY and SYMBOL are required")
  endif()
  get_filename_component(directory "${ARG_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${directory}")
    message(FATAL_ERROR "orvane_embed_content: no directory ${directory}")
  endif()
  _orvane_embed_paths("${output}" source header)

  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${directory}/*")
  list(SORT files)
  # A file that appears with an old time stamp would not make the output look
  # stale, so the list itself is a dependency; it is rewritten only on change.
  string(REPLACE ";" "\n" listing "${files}")
  set(list_file "${source}.inputs")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(WRITE "${list_file}" "${listing}\n")
  endif()

  add_custom_command(
    OUTPUT "${source}" "${header}"
    COMMAND orvane_embed content "${directory}" "${ARG_SYMBOL}" "${source}" "${header}"
    DEPENDS orvane_embed ${files} "${list_file}"
    COMMENT "Embedding ${directory} as ${ARG_SYMBOL}"
    VERBATIM)

  _orvane_embed_attach("${ARG_TARGET}" "${source}" "${header}")
  if(ARG_TARGET)
    target_link_libraries(${ARG_TARGET} PRIVATE orvane_content)
  endif()
endfunction()

function(orvane_embed_text output)
  cmake_parse_arguments(ARG "" "NAMESPACE;TARGET" "FILES" ${ARGN})
  if(NOT ARG_NAMESPACE OR NOT ARG_FILES)
    message(FATAL_ERROR "orvane_embed_text: NAMESPACE and FILES are required")
  endif()
  _orvane_embed_paths("${output}" source header)

  set(arguments "")
  set(inputs "")
  foreach(item IN LISTS ARG_FILES)
    if(NOT item MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
      message(FATAL_ERROR "orvane_embed_text: expected <name>=<file>, got '${item}'")
    endif()
    set(name "${CMAKE_MATCH_1}")
    get_filename_component(file "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND arguments "${name}=${file}")
    list(APPEND inputs "${file}")
  endforeach()

  add_custom_command(
    OUTPUT "${source}" "${header}"
    COMMAND orvane_embed text "${ARG_NAMESPACE}" "${source}" "${header}" ${arguments}
    DEPENDS orvane_embed ${inputs}
    COMMENT "Embedding script texts as ${ARG_NAMESPACE}"
    VERBATIM)

  _orvane_embed_attach("${ARG_TARGET}" "${source}" "${header}")
endfunction()
