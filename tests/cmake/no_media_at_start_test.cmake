# The app's module does not name Qt Multimedia among the libraries mapped
# at start; the backend module that does is built beside the build's modules.
#   cmake -DBINARY=<zemko_app.so> -DMODULE=<zk_media_qt.so> -P no_media_at_start_test.cmake
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${BINARY}")
endif()
if(out MATCHES "Multimedia")
  message(FATAL_ERROR "${BINARY} needs Qt Multimedia at start")
endif()
execute_process(COMMAND ${READELF} -d ${MODULE} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "libQt6Multimedia")
  message(FATAL_ERROR "${MODULE} is not the Qt Multimedia backend")
endif()
