# A library that only a module loaded on first use needs stays out of what the
# app's executable maps at start, and the module is the one that names it.
#   cmake -DBINARY=<zemko> -DMODULE=<module.so> -DLIBRARY=<soname prefix, e.g. libZXing> -P module_not_at_start_test.cmake
find_program(LDD ldd REQUIRED)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${LDD} ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${BINARY}")
endif()
string(REPLACE "+" "\\+" pattern "${LIBRARY}")
if(out MATCHES "(^|[ \t\n/])${pattern}\\.so")
  message(FATAL_ERROR "${BINARY} maps ${LIBRARY} at start")
endif()
execute_process(COMMAND ${READELF} -d ${MODULE} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "NEEDED[^\n]*\\[${pattern}\\.so")
  message(FATAL_ERROR "${MODULE} does not need ${LIBRARY}")
endif()
