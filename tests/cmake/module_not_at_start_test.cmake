# Libraries that only a module loaded later needs stay out of what a binary
# maps at start, and the module is the one that names them: the app's module
# and its modules loaded on first use, and the launcher and the app's module.
#   cmake -DBINARY=<zemko_app.so> -DMODULE=<module.so> -DLIBRARY=<soname prefixes, comma-separated, e.g. libZXing> -P module_not_at_start_test.cmake
find_program(LDD ldd REQUIRED)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${LDD} ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${BINARY}")
endif()
execute_process(COMMAND ${READELF} -d ${MODULE} RESULT_VARIABLE rc OUTPUT_VARIABLE needed)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${MODULE}")
endif()
string(REPLACE "," ";" libraries "${LIBRARY}")
foreach(library ${libraries})
  string(REPLACE "+" "\\+" pattern "${library}")
  if(out MATCHES "(^|[ \t\n/])${pattern}\\.so")
    message(FATAL_ERROR "${BINARY} maps ${library} at start")
  endif()
  if(NOT needed MATCHES "NEEDED[^\n]*\\[${pattern}\\.so")
    message(FATAL_ERROR "${MODULE} does not need ${library}")
  endif()
endforeach()
