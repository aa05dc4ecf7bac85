# Vtable slots that name another library's function, bound through stubs of
# the module's own (cmake/vtable_imports_link.py): the loader then reads a
# packed relative table for them instead of 54,000 symbolic relocations
# (1.3 MB mapped at every start).
#
# zk_bind_vtable_imports(<target>) links the target through the script on
# x86-64 where readelf and Python are found (ZK_VTABLE_IMPORTS_BOUND);
# -DZK_BIND_VTABLE_IMPORTS=OFF, a sanitized build or another machine links it
# as before.

option(ZK_BIND_VTABLE_IMPORTS "Bind the module's vtable slots of imported functions through local stubs" ON)
find_package(Python3 COMPONENTS Interpreter QUIET)
find_program(ZK_READELF NAMES readelf llvm-readelf)
set(ZK_VTABLE_IMPORTS_BOUND OFF)
if(ZK_BIND_VTABLE_IMPORTS AND Python3_Interpreter_FOUND AND ZK_READELF
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "sanitize")
  set(ZK_VTABLE_IMPORTS_BOUND ON)
endif()
set(ZK_VTABLE_IMPORTS_SCRIPT "${CMAKE_SOURCE_DIR}/cmake/vtable_imports_link.py")

function(zk_bind_vtable_imports target)
  if(NOT ZK_VTABLE_IMPORTS_BOUND)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
               ${CMAKE_COMMAND} -E env READELF=${ZK_READELF}
               ${Python3_EXECUTABLE} ${ZK_VTABLE_IMPORTS_SCRIPT}
               --work ${CMAKE_CURRENT_BINARY_DIR}/${target}_vtable_imports --)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ZK_VTABLE_IMPORTS_SCRIPT}")
endfunction()
