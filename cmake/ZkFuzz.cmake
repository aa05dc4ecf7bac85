# Fuzz targets live in tests/fuzz/, one per parser of outside input.
#
# With ZK_FUZZ (the "fuzz" preset, clang 14) nothing but them is built: each is a
# libFuzzer binary under AddressSanitizer and UBSan, compiled from the few
# source units it needs. The normal test build links the same entry points and
# units with a replay main instead and runs their saved inputs under CTest.
option(ZK_FUZZ "Build only the libFuzzer targets (clang)" OFF)

# What every fuzz target links besides its units and their FUZZ_DEPS, in both builds.
add_library(zk_fuzz_links INTERFACE)
target_link_libraries(zk_fuzz_links INTERFACE
  Qt6::Core Qt6::Gui Qt6::Network QCoro6::Core nlohmann_json::nlohmann_json)

macro(zk_fuzz_only_build)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZK_FUZZ needs clang; use the fuzz preset")
  endif()
  # Built only when a target links it.
  set_target_properties(zk_pqclean PROPERTIES EXCLUDE_FROM_ALL ON)

  add_library(zk_fuzz_base INTERFACE)
  target_link_libraries(zk_fuzz_base INTERFACE zk_fuzz_links)
  target_compile_definitions(zk_fuzz_base INTERFACE QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING)
  target_include_directories(zk_fuzz_base INTERFACE
    ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/tests/fuzz)
  # clang 14 cannot instrument coroutine bodies for "function", so it stays off.
  target_compile_options(zk_fuzz_base INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize=function
    -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-unused-parameter)
  target_link_options(zk_fuzz_base INTERFACE -fsanitize=fuzzer,address,undefined)

  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fuzz ${CMAKE_BINARY_DIR}/fuzz)
endmacro()
