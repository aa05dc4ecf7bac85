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
# the target links in the usual order. With the order, the type names go
# after the rest of the read-only data (cmake/zemko_rodata.ld;
# -DZK_TYPE_NAMES_LAST=OFF leaves them in place).

set(ZK_CODE_ORDER_FILE "${CMAKE_SOURCE_DIR}/cmake/zemko_code_order.txt")
set(ZK_RODATA_SCRIPT "${CMAKE_SOURCE_DIR}/cmake/zemko_rodata.ld")
option(ZK_ORDER_CODE "Lay the app's code out in its first-call order (with lld)" ON)
option(ZK_TYPE_NAMES_LAST "With the code order, link the type names after the rest of the read-only data" ON)

include(CheckLinkerFlag)
set(ZK_CODE_ORDERED OFF)
if(ZK_ORDER_CODE AND EXISTS "${ZK_CODE_ORDER_FILE}" AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "sanitize")
  check_linker_flag(CXX
    "-fuse-ld=lld;-Wl,--fatal-warnings;-Wl,--symbol-ordering-file=${ZK_CODE_ORDER_FILE};-Wl,--no-warn-symbol-ordering"
    ZK_LLD_ORDERS_CODE)
  set(ZK_CODE_ORDERED ${ZK_LLD_ORDERS_CODE})
endif()

function(zk_order_code target)
  if(NOT ZK_CODE_ORDERED)
    return()
  endif()
  target_link_options(${target} PRIVATE "-fuse-ld=lld" "-Wl,--symbol-ordering-file=${ZK_CODE_ORDER_FILE}"
                      "-Wl,--no-warn-symbol-ordering")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ZK_CODE_ORDER_FILE}")
  if(ZK_TYPE_NAMES_LAST)
    target_link_options(${target} PRIVATE "-Wl,-T,${ZK_RODATA_SCRIPT}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ZK_RODATA_SCRIPT}")
  endif()
endfunction()
