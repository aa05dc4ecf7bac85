# Shared target helpers: one precompiled header for every target, unity builds,
# one static library per source folder and one test executable per library.

add_library(zk_base INTERFACE)
target_link_libraries(zk_base INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Concurrent
  QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json)
target_compile_definitions(zk_base INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII_DISABLED QT_NO_URL_CAST_FROM_STRING)
target_compile_options(zk_base INTERFACE -Wall -Wextra -Wno-unused-parameter -Winvalid-pch -fcoroutines)
target_include_directories(zk_base INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)

function(zk_add_pch)
  add_library(zk_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(zk_pch PUBLIC zk_base)
  target_precompile_headers(zk_pch PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
  if(ZK_BUILD_TESTS)
    add_library(zk_test_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
    target_link_libraries(zk_test_pch PUBLIC zk_base GTest::gtest GTest::gmock)
    target_precompile_headers(zk_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/test_pch.h)
  endif()
endfunction()

# zk_library(<name> DIR <folder> [DEPS ...] [SOURCES ...] [NO_UNITY])
# Builds every .cpp directly in <folder> (not its sub-folders) into a static library.
function(zk_library name)
  cmake_parse_arguments(A "NO_UNITY" "DIR" "DEPS;SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h ${A_DIR}/*.c)
  add_library(${name} STATIC ${_src} ${A_SOURCES})
  target_link_libraries(${name} PUBLIC zk_base ${A_DEPS})
  target_precompile_headers(${name} REUSE_FROM zk_pch)
  if(ZK_UNITY AND NOT A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
endfunction()

# zk_test(<name> DIR <folder> [DEPS ...] [NO_UNITY])
# One test executable for a library's tests, registered with CTest test by test.
function(zk_test name)
  cmake_parse_arguments(A "NO_UNITY" "DIR" "DEPS;SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  add_executable(${name} ${_src} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE zk_base zk_test_support ${A_DEPS})
  target_precompile_headers(${name} REUSE_FROM zk_test_pch)
  target_compile_definitions(${name} PRIVATE ZK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  if(ZK_UNITY AND NOT A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZK_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
               TIMEOUT 120)
endfunction()

# Adds every child folder of the current source folder that has a CMakeLists.txt.
macro(zk_add_child_dirs)
  file(GLOB _zk_children CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_zk_f ${_zk_children})
    get_filename_component(_zk_d ${_zk_f} DIRECTORY)
    add_subdirectory(${_zk_d})
  endforeach()
endmacro()
