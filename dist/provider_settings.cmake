# orvane_check_provider_settings(API_KEY <v> PROJECT_ID <v> APP_ID <v>)
#
# Stops the configure step with a FATAL_ERROR naming the value and the form
# expected when a provider setting does not have its documented form. The
# values end up inside a script string of the page, so the forms also keep
# quotes and backslashes out.

function(_orvane_expect_form name value pattern form)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${name} is \"${value}\", which is not of the form ${form}")
  endif()
endfunction()

function(orvane_check_provider_settings)
  cmake_parse_arguments(ARG "" "API_KEY;PROJECT_ID;APP_ID" "" ${ARGN})
  # CMake's regular expressions have no {n}: spell the counts out.
  string(REPEAT "[A-Za-z0-9_-]" 39 key_chars)
  string(REPEAT "[a-z0-9]" 5 suffix)
  string(REPEAT "[0-9]" 12 number)
  string(REPEAT "[0-9a-f]" 22 hex)
  _orvane_expect_form(ORVANE_FIREBASE_API_KEY "${ARG_API_KEY}" "^${key_chars}$"
    "39 characters drawn from letters, digits, '-' and '_'")
  _orvane_expect_form(ORVANE_FIREBASE_PROJECT_ID "${ARG_PROJECT_ID}" "^orvane-${suffix}$"
    "'orvane-' followed by 5 lower-case letters or digits")
  _orvane_expect_form(ORVANE_FIREBASE_APP_ID "${ARG_APP_ID}" "^1:${number}:android:${hex}$"
    "'1:', 12 digits, ':android:' and 22 lower-case hexadecimal digits")
endfunction()
