# Run as a script: copies GCC's Objective-C runtime headers into the macOS
# compile check's build folder, where clang finds them, and makes the one
# inline function that ARC refuses acceptable to it.
#
#   cmake -DSOURCE=<GCC's include/objc> -DDEST=<build folder>/objc -P OrvaneMacCheckObjcHeaders.cmake
if(NOT SOURCE OR NOT DEST)
  message(FATAL_ERROR "SOURCE and DEST are required")
endif()
file(GLOB headers "${SOURCE}/*.h")
file(MAKE_DIRECTORY "${DEST}")
file(COPY ${headers} DESTINATION "${DEST}")

# object_getClass() reads the class through `id`, which ARC forbids: read it
# through a bridged plain pointer instead. Stop if the text is not there, so
# that a changed header is noticed rather than silently left as it was.
set(runtime "${DEST}/runtime.h")
file(READ "${runtime}" text)
set(old "return object->class_pointer;")
set(new "return ((struct objc_object *)(__bridge void *)object)->class_pointer;")
string(FIND "${text}" "${old}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${runtime}: the line to adapt for ARC is missing: ${old}")
endif()
string(REPLACE "${old}" "${new}" text "${text}")
file(WRITE "${runtime}" "${text}")
