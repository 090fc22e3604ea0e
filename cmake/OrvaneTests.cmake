find_package(GTest REQUIRED)
include(GoogleTest)

# One CTest entry per test case, each with its own time-out.
function(orvane_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvane_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60 LABELS unit)
endfunction()

# Registers a Python unittest module of the calling folder: one CTest entry
# per test_* method of its classes (PREFIX.MODULE.Class.test_name), or with
# WHOLE_MODULE one entry for the module (NAME). Every entry finds the shared
# support (tests/support) on PYTHONPATH and leaves no bytecode in the tree.
#   orvane_python_test(MODULE PREFIX p | WHOLE_MODULE NAME n  LABEL l  TIMEOUT s
#                      [RESOURCE_LOCK lock...] [ENVIRONMENT NAME=VALUE...] [DIRECTORY dir])
function(orvane_python_test module)
  cmake_parse_arguments(ARG "WHOLE_MODULE" "PREFIX;NAME;LABEL;TIMEOUT;DIRECTORY" "RESOURCE_LOCK;ENVIRONMENT" ${ARGN})
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(ARG_WHOLE_MODULE)
    set(names ${ARG_NAME})
    set(targets ${module})
  else()
    execute_process(
      COMMAND ${Python3_EXECUTABLE} -c "import ast,sys; t=ast.parse(open(sys.argv[1]).read()); print(';'.join(c.name+'.'+f.name for c in t.body if isinstance(c, ast.ClassDef) for f in c.body if isinstance(f, ast.FunctionDef) and f.name.startswith('test_')))" ${ARG_DIRECTORY}/${module}.py
      OUTPUT_VARIABLE cases OUTPUT_STRIP_TRAILING_WHITESPACE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_DIRECTORY}/${module}.py)
    set(names "")
    set(targets "")
    foreach(case IN LISTS cases)
      list(APPEND names ${ARG_PREFIX}.${module}.${case})
      list(APPEND targets ${module}.${case})
    endforeach()
  endif()
  set(environment ${ARG_ENVIRONMENT} "PYTHONPATH=${ORVANE_TEST_SUPPORT}" "PYTHONDONTWRITEBYTECODE=1")
  foreach(name target IN ZIP_LISTS names targets)
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${target} WORKING_DIRECTORY ${ARG_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${ARG_LABEL}
      ENVIRONMENT "${environment}")
    if(ARG_RESOURCE_LOCK)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
  endforeach()
endfunction()
