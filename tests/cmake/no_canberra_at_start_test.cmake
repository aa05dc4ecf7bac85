# The app's module does not name libcanberra among the libraries mapped at
# start: event sounds open it with dlopen at the first play.
#   cmake -DBINARY=<zemko_app.so> -P no_canberra_at_start_test.cmake
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${BINARY}")
endif()
if(out MATCHES "canberra")
  message(FATAL_ERROR "${BINARY} needs libcanberra at start")
endif()
