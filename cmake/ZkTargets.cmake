# Shared target helpers.
#
# Two bases: zk_base (Qt Core, Gui, Network, Concurrent, QCoro, JSON) for logic,
# zk_base_ui (adds Qt Widgets) for views. Each has its precompiled header, so a
# controller that includes a widget header does not compile.
#
# Code is built per area: one static library for an area's logic and one for its
# views (every source below a "ui" folder). Tests are built per area too: one
# executable, registered with CTest once per test suite.

# ZK_SHARED_AREAS builds every area as a shared library with default
# visibility, so each test executable holds only its own tests. The sanitizer
# build uses it: linked whole into each of some 90 executables, the
# instrumented areas took about 650 MB apiece.
option(ZK_SHARED_AREAS "Areas as shared libraries (the asan preset)" OFF)
if(ZK_SHARED_AREAS)
  set(ZK_AREA_KIND SHARED)
else()
  set(ZK_AREA_KIND STATIC)
endif()

add_library(zk_base INTERFACE)
target_link_libraries(zk_base INTERFACE
  Qt6::Core Qt6::Gui Qt6::Network Qt6::Concurrent
  QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json)
target_compile_definitions(zk_base INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII_DISABLED QT_NO_URL_CAST_FROM_STRING)
target_compile_options(zk_base INTERFACE -Wall -Wextra -Wno-unused-parameter -Winvalid-pch -fcoroutines)
# g++ 12 gives a coroutine's frame, a type of its own, the linkage of its
# function, and then reports each local of an unnamed-namespace type that
# lives across a suspension as a field of it: nothing is shared between units.
target_compile_options(zk_base INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
# Our own code builds without warnings; third-party code (pqclean) does not link this.
if(ZK_WERROR)
  target_compile_options(zk_base INTERFACE -Werror)
endif()
# Nothing outside the executable links against its code (the modules loaded at
# run time export their one entry point by hand): hidden symbols keep the
# executable's dynamic symbol table to what shared libraries must see (67 names
# to 19), and a section per function lets the app's link drop what nothing
# calls (2.4 MB and 3,000 symbol relocations fewer).
if(ZK_SHARED_AREAS)
  target_compile_options(zk_base INTERFACE -ffunction-sections -fdata-sections)
else()
  target_compile_options(zk_base INTERFACE -fvisibility=hidden -fvisibility-inlines-hidden -ffunction-sections -fdata-sections)
endif()
target_include_directories(zk_base INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)

add_library(zk_base_ui INTERFACE)
target_link_libraries(zk_base_ui INTERFACE zk_base Qt6::Widgets)

# The anchors of the precompiled headers hold no QObject: no moc unit for them
# (every unit, even an empty one, pays for loading its header).
function(zk_add_pch)
  add_library(zk_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(zk_pch PUBLIC zk_base)
  target_precompile_headers(zk_pch PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
  add_library(zk_pch_ui STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(zk_pch_ui PUBLIC zk_base_ui)
  target_precompile_headers(zk_pch_ui PRIVATE ${CMAKE_SOURCE_DIR}/src/pch_ui.h)
  if(ZK_BUILD_TESTS)
    add_library(zk_test_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
    target_link_libraries(zk_test_pch PUBLIC zk_base_ui GTest::gtest GTest::gmock)
    target_compile_options(zk_test_pch PRIVATE ${ZK_TEST_WARNINGS})
    target_precompile_headers(zk_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/test_pch.h)
    set_target_properties(zk_test_pch PROPERTIES AUTOMOC OFF)
  endif()
  set_target_properties(zk_pch zk_pch_ui PROPERTIES AUTOMOC OFF)
endfunction()

# Sources of the given folders (relative to src/ or to the current folder),
# with their sub-folders, split into logic and views. A sub-folder with a
# CMakeLists.txt of its own builds itself and is left out.
function(zk_collect_sources out_logic out_ui)
  set(_logic)
  set(_ui)
  foreach(_dir ${ARGN})
    if(NOT IS_ABSOLUTE ${_dir})
      set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${_dir})
    endif()
    if(NOT IS_DIRECTORY ${_dir})
      message(FATAL_ERROR "zk: no folder ${_dir}")
    endif()
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h ${_dir}/*.c)
    file(GLOB_RECURSE _own LIST_DIRECTORIES false CONFIGURE_DEPENDS ${_dir}/*/CMakeLists.txt)
    foreach(_o ${_own})
      get_filename_component(_odir ${_o} DIRECTORY)
      list(FILTER _files EXCLUDE REGEX "^${_odir}/")
    endforeach()
    foreach(_f ${_files})
      if(_f MATCHES "/ui/")
        list(APPEND _ui ${_f})
      else()
        list(APPEND _logic ${_f})
      endif()
    endforeach()
  endforeach()
  set(${out_logic} ${_logic} PARENT_SCOPE)
  set(${out_ui} ${_ui} PARENT_SCOPE)
endfunction()

function(zk_unity target batch)
  if(ZK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# moc works for the classes of files that declare a meta-object. A target with
# none runs no moc; one whose headers declare none gets an empty moc unit,
# compiled without the precompiled header (loading it costs about 2 CPU
# seconds a unit, for nothing). Checked once the folder is read, so sources
# added later count, with the header beside each source that moc reads too.
function(zk_trim_moc target)
  # A deferred call reads its arguments when it runs: the name goes in as text.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_CURRENT_SOURCE_DIR}]] CALL zk_trim_moc_now [[${target}]])")
endfunction()

function(zk_trim_moc_now target)
  get_target_property(_srcs ${target} SOURCES)
  set(_files)
  foreach(_f ${_srcs})
    if(_f MATCHES "\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${_f})
      set(_f ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
    endif()
    # Generated units (rcc's, added to a shared library's own sources) declare no meta-object.
    if(NOT EXISTS ${_f})
      continue()
    endif()
    list(APPEND _files ${_f})
    if(_f MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" _h ${_f})
      if(EXISTS ${_h})
        list(APPEND _files ${_h})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  set(_any OFF)
  set(_in_header OFF)
  foreach(_f ${_files})
    file(STRINGS ${_f} _meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(_meta)
      set(_any ON)
      if(_f MATCHES "\\.h$")
        set(_in_header ON)
        break()
      endif()
    endif()
  endforeach()
  if(NOT _any)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  elseif(NOT _in_header)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# zk_area(<name> DIRS <folder>... [EXCLUDE <folder>...] [DEPS <logic deps>...] [UI_DEPS <view deps>...])
# Builds zk_<name> from the folders' logic and, when they hold views,
# zk_<name>_ui from them (linking zk_<name>). An area without logic gets an
# interface target zk_<name> so dependants can name it either way. EXCLUDE
# leaves out sub-folders that another area owns.
function(zk_area name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;DEPS;UI_DEPS" ${ARGN})
  zk_collect_sources(_logic_all _ui_all ${A_DIRS})
  foreach(_x ${A_EXCLUDE})
    list(FILTER _logic_all EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_x}/")
    list(FILTER _ui_all EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_x}/")
  endforeach()
  set(_logic ${_logic_all})
  list(FILTER _logic INCLUDE REGEX "\\.(cpp|c)$")
  if(_logic)
    add_library(zk_${name} ${ZK_AREA_KIND} ${_logic_all})
    target_link_libraries(zk_${name} PUBLIC zk_base ${A_DEPS})
    target_precompile_headers(zk_${name} REUSE_FROM zk_pch)
    zk_unity(zk_${name} 16)
    zk_trim_moc(zk_${name})
  else()
    add_library(zk_${name} INTERFACE ${_logic_all})
    target_link_libraries(zk_${name} INTERFACE zk_base ${A_DEPS})
  endif()
  set(_ui ${_ui_all})
  list(FILTER _ui INCLUDE REGEX "\\.(cpp|c)$")
  if(_ui)
    add_library(zk_${name}_ui ${ZK_AREA_KIND} ${_ui_all})
    target_link_libraries(zk_${name}_ui PUBLIC zk_base_ui zk_${name} ${A_UI_DEPS})
    target_precompile_headers(zk_${name}_ui REUSE_FROM zk_pch_ui)
    zk_unity(zk_${name}_ui 16)
    zk_trim_moc(zk_${name}_ui)
  elseif(_ui_all)
    add_library(zk_${name}_ui INTERFACE ${_ui_all})
    target_link_libraries(zk_${name}_ui INTERFACE zk_base_ui zk_${name} ${A_UI_DEPS})
  endif()
endfunction()

# GoogleTest's assertions expand to an if/else: one as the body of an unbraced
# if reads as a dangling else to g++, though nothing is ambiguous.
set(ZK_TEST_WARNINGS -Wno-dangling-else)

# zk_test_area(<name> DIRS <folder>... [DEPS ...])
# One test executable from every source below the folders; CTest runs it once
# per test suite (a failure names its test in the output).
function(zk_test_area name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  zk_collect_sources(_logic _ui ${A_DIRS})
  # A folder inside DIRS that another test target builds.
  foreach(_x ${A_EXCLUDE})
    list(FILTER _logic EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_x}/")
    list(FILTER _ui EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_x}/")
  endforeach()
  # An area's tests join once its first test file does.
  if(NOT _logic AND NOT _ui)
    return()
  endif()
  add_executable(${name} ${_logic} ${_ui})
  target_link_libraries(${name} PRIVATE zk_base_ui zk_test_support ${A_DEPS})
  target_precompile_headers(${name} REUSE_FROM zk_test_pch)
  target_compile_options(${name} PRIVATE ${ZK_TEST_WARNINGS})
  target_compile_definitions(${name} PRIVATE ZK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  zk_unity(${name} 12)
  zk_trim_moc(${name})
  zk_add_suite_tests(${name})
endfunction()

# Registers one CTest test per suite of a GoogleTest executable. The suites are
# listed when CTest starts (like gtest_discover_tests' PRE_TEST mode). The
# suites named in the target's ZK_LEAK_SUITES (see zk_check_leaks) run with
# LeakSanitizer on.
function(zk_add_suite_tests target)
  set(_ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(_include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE ${_include_file}.in
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  execute_process(COMMAND \"${CMAKE_COMMAND}\" -DEXE=$<TARGET_FILE:${target}> -DOUT=${_ctest_file}"
    " -DNAME=${target} -DDATA=${CMAKE_SOURCE_DIR}/tests/data"
    " \"-DLEAK_SUITES=$<JOIN:$<TARGET_PROPERTY:${target},ZK_LEAK_SUITES>,|>\""
    " -DLSAN=$<BOOL:$<TARGET_PROPERTY:${target},ZK_LSAN_LINKED>>"
    " -P ${CMAKE_SOURCE_DIR}/cmake/ZkListSuites.cmake)\n"
    "  include(\"${_ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${_include_file} INPUT ${_include_file}.in)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include_file})
endfunction()
