# Run by CTest at start: lists the suites of the GoogleTest executable EXE and
# writes OUT with one test per suite, named NAME.<suite>.
set(ENV{QT_QPA_PLATFORM} offscreen)
# An executable linked with LeakSanitizer alone checks at exit; the listing says nothing of leaks.
set(ENV{LSAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE _out RESULT_VARIABLE _rc ERROR_VARIABLE _err TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(WRITE "${OUT}" "add_test(${NAME}_LIST_FAILED \"${EXE}\" --gtest_list_tests)\n")
  return()
endif()
# ZK_TEST_WHOLE set in the environment: one test per executable instead, every
# suite in one process (as the executable runs by hand), so that state one test
# leaves behind for the next shows up. Leaks are checked suite by suite, not there.
if(NOT "$ENV{ZK_TEST_WHOLE}" STREQUAL "")
  file(WRITE "${OUT}"
    "add_test(\"${NAME}\" \"${EXE}\")\n"
    "set_tests_properties(\"${NAME}\" PROPERTIES TIMEOUT 900"
    " ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;ZK_TEST_DATA=${DATA};LSAN_OPTIONS=detect_leaks=0\")\n")
  return()
endif()
string(REPLACE "\n" ";" _lines "${_out}")
# LEAK_SUITES: suite names joined by "|" whose tests run with leaks checked (an
# AddressSanitizer build reads it; elsewhere the variable is inert). LSAN: the
# executable is linked with LeakSanitizer alone (ZK_LSAN_TESTS), which checks
# every process unless told not to: its other suites run with the check off.
string(REPLACE "|" ";" _leak_suites "${LEAK_SUITES}")
set(_text "")
foreach(_line IN LISTS _lines)
  # Suite lines start at the first column and end with "." (before a comment).
  if(_line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    string(APPEND _text
      "add_test(\"${NAME}.${_suite}\" \"${EXE}\" \"--gtest_filter=${_suite}.*\")\n"
      "set_tests_properties(\"${NAME}.${_suite}\" PROPERTIES TIMEOUT 300"
      " ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;ZK_TEST_DATA=${DATA}\")\n")
    # A parameterised suite is listed as <instance>/<suite>, a typed one as <suite>/<n>.
    string(REPLACE "/" ";" _parts "${_suite}")
    set(_leaks OFF)
    foreach(_part IN LISTS _parts)
      list(FIND _leak_suites "${_part}" _at)
      if(_at GREATER -1)
        set(_leaks ON)
      endif()
    endforeach()
    if(_leaks)
      string(APPEND _text
        "set_tests_properties(\"${NAME}.${_suite}\" PROPERTIES"
        " ENVIRONMENT_MODIFICATION \"ASAN_OPTIONS=string_append::detect_leaks=1\" LABELS leaks)\n")
    elseif(LSAN)
      string(APPEND _text
        "set_tests_properties(\"${NAME}.${_suite}\" PROPERTIES"
        " ENVIRONMENT_MODIFICATION \"LSAN_OPTIONS=string_append::detect_leaks=0\")\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${_text}")
