# Libraries that only a module loaded later needs stay out of what a binary
# maps at start, and the module is the one that names them: the app's module
# and its modules loaded on first use, and the launcher and the app's module.
#   cmake -DBINARY=<zemko_app.so> -DMODULE=<module.so> -DLIBRARY=<soname prefixes, comma-separated, e.g. libZXing> [-DVIA_AREAS=ON] -P module_not_at_start_test.cmake
# VIA_AREAS (areas as shared libraries): the module may bring a library through
# an area library it needs, so what it maps counts, not only what it names.
find_program(LDD ldd REQUIRED)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${LDD} ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${BINARY}")
endif()
if(VIA_AREAS)
  execute_process(COMMAND ${LDD} ${MODULE} RESULT_VARIABLE rc OUTPUT_VARIABLE mapped)
  # One line per library, in the form the check below reads.
  string(REGEX REPLACE "[ \t]*(lib[^ \t\n]+) =>[^\n]*" "NEEDED [\\1" needed "${mapped}")
else()
  execute_process(COMMAND ${READELF} -d ${MODULE} RESULT_VARIABLE rc OUTPUT_VARIABLE needed)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "reading the libraries of ${MODULE} failed")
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
