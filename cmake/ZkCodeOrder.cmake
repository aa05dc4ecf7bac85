# The app's code laid out in the order it first runs.
#
# Start-up, sign-in and the dashboard call functions from all over the
# executable's 40 MB of text, and the kernel maps 64 KiB of file around every
# page the code touches, so most of the text ended up resident. The order file
# (mangled names, first-called first; bench/code_order.sh records it) has the
# link put those functions together at the front of the text; the rest follows
# in the usual order. Names the file lists that the code no longer has are
# skipped.
#
# zk_order_code(<target>) links the target with lld and the order file where
# lld is installed (ZK_CODE_ORDERED); without it, or with -DZK_ORDER_CODE=OFF,
# the target links as before.

set(ZK_CODE_ORDER_FILE "${CMAKE_SOURCE_DIR}/cmake/zemko_code_order.txt")
# The type names after the rest of the read-only data (see the script).
set(ZK_RODATA_SCRIPT "${CMAKE_SOURCE_DIR}/cmake/zemko_rodata.ld")
option(ZK_ORDER_CODE "Lay the app's code out in its first-call order (with lld)" ON)

include(CheckLinkerFlag)
include(CheckCXXSourceCompiles)
set(ZK_CODE_ORDERED OFF)
if(ZK_ORDER_CODE AND EXISTS "${ZK_CODE_ORDER_FILE}" AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "sanitize")
  check_linker_flag(CXX
    "-fuse-ld=lld;-Wl,--fatal-warnings;-Wl,--symbol-ordering-file=${ZK_CODE_ORDER_FILE};-Wl,--no-warn-symbol-ordering"
    ZK_LLD_ORDERS_CODE)
  set(ZK_CODE_ORDERED ${ZK_LLD_ORDERS_CODE})
endif()
if(ZK_CODE_ORDERED)
  # lld before 15 has no -z pack-relative-relocs; its --pack-dyn-relocs=relr
  # writes the same table but not the need of glibc's GLIBC_ABI_DT_RELR
  # version, without which glibc 2.36 refuses to load the executable. One
  # reference to that version's symbol makes the link record the need, and
  # links only where the C library has it.
  check_linker_flag(CXX "-fuse-ld=lld;-Wl,--fatal-warnings;-Wl,-z,pack-relative-relocs" ZK_LLD_PACKS_RELOCS)
  if(NOT ZK_LLD_PACKS_RELOCS)
    set(CMAKE_REQUIRED_LINK_OPTIONS "-fuse-ld=lld;-Wl,--fatal-warnings;-Wl,--pack-dyn-relocs=relr")
    check_cxx_source_compiles([[
      extern "C" char GLIBC_ABI_DT_RELR;
      void* const ref = &GLIBC_ABI_DT_RELR;
      int main() { return ref != nullptr ? 0 : 1; }]] ZK_LLD_PACKS_RELOCS_WITH_NEED)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
  endif()
  if(ZK_LLD_PACKS_RELOCS_WITH_NEED)
    add_library(zk_relr_need OBJECT "${CMAKE_SOURCE_DIR}/cmake/relr_need.cpp")
    set_target_properties(zk_relr_need PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF POSITION_INDEPENDENT_CODE ON)
  endif()
endif()

function(zk_order_code target)
  if(NOT ZK_CODE_ORDERED)
    return()
  endif()
  target_link_options(${target} PRIVATE "-fuse-ld=lld" "-Wl,--symbol-ordering-file=${ZK_CODE_ORDER_FILE}"
                      "-Wl,--no-warn-symbol-ordering" "-Wl,-T,${ZK_RODATA_SCRIPT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ZK_CODE_ORDER_FILE}" "${ZK_RODATA_SCRIPT}")
  # Packed relative relocations as the target asked for them, in the form
  # this lld writes.
  get_target_property(_options ${target} LINK_OPTIONS)
  if(NOT ZK_LLD_PACKS_RELOCS AND _options AND "-Wl,-z,pack-relative-relocs" IN_LIST _options)
    list(REMOVE_ITEM _options "-Wl,-z,pack-relative-relocs")
    set_property(TARGET ${target} PROPERTY LINK_OPTIONS ${_options})
    if(ZK_LLD_PACKS_RELOCS_WITH_NEED)
      target_link_options(${target} PRIVATE "-Wl,--pack-dyn-relocs=relr")
      target_link_libraries(${target} PRIVATE zk_relr_need)
    endif()
  endif()
endfunction()
