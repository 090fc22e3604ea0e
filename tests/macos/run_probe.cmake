# Compiles one probe with the macOS compile check's command. With RULE, the
# compiler must refuse the probe and name that warning ("[-Werror,-W<RULE>");
# without it, the probe must compile.
#
#   cmake -DCOMMAND=<compiler|flag|flag...> -DSOURCE=<probe> -DOUTPUT=<object> [-DRULE=<warning>] -P run_probe.cmake
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} -c "${SOURCE}" -o "${OUTPUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT RULE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the control probe must compile, but did not:\n${err}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "the check accepted ${SOURCE}, which breaks the rule -W${RULE}")
endif()
string(FIND "${err}" "[-Werror,-W${RULE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the check refused ${SOURCE}, but not for -W${RULE}:\n${err}")
endif()
message(STATUS "refused for -W${RULE}, as it must be")
