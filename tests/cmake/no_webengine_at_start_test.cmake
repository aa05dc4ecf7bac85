# Neither the app's module nor anything it needs at start names Qt
# WebEngine; the web view module that does is built beside the build's modules.
#   cmake -DBINARY=<zemko_app.so> -DMODULE=<zk_webview.so> -P no_webengine_at_start_test.cmake
find_program(LDD ldd REQUIRED)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${LDD} ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${BINARY}")
endif()
if(out MATCHES "WebEngine")
  message(FATAL_ERROR "${BINARY} maps Qt WebEngine at start")
endif()
execute_process(COMMAND ${READELF} -d ${MODULE} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "libQt6WebEngineWidgets")
  message(FATAL_ERROR "${MODULE} is not the web view module")
endif()
