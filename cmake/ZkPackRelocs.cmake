# Packed relative relocations (RELR) for the app's module: the loader reads a
# few kilobytes of bitmap instead of 24 bytes an entry for some 110,000
# pointers into the module's own data, vtables first.
#
# zk_pack_relocs(<target>) asks the linker the target links with for them in
# the form it writes: GNU ld 2.38+ and lld 15+ take -z pack-relative-relocs;
# lld 14 only --pack-dyn-relocs=relr, without the need of glibc's
# GLIBC_ABI_DT_RELR version that glibc 2.36 refuses to load the module
# without (cmake/relr_need.cpp records it). lld 14 only warns about a -z value
# it does not know, so each form is checked with fatal warnings. Where no form
# links, or with -DZK_PACK_RELOCS=OFF, the target links with plain relocations.

option(ZK_PACK_RELOCS "Pack the app's relative relocations (RELR)" ON)

include(CheckLinkerFlag)
include(CheckCXXSourceCompiles)

# One of "z" (-z pack-relative-relocs), "relr" (lld 14's form and the need)
# or "" for a link with lld (ON) or with the default linker (OFF).
function(_zk_relr_form with_lld out)
  if(with_lld)
    set(_ld "-fuse-ld=lld;")
    set(_tag LLD)
  else()
    set(_ld "")
    set(_tag LD)
  endif()
  check_linker_flag(CXX "${_ld}-Wl,--fatal-warnings;-Wl,-z,pack-relative-relocs" ZK_${_tag}_PACKS_RELOCS)
  if(ZK_${_tag}_PACKS_RELOCS)
    set(${out} z PARENT_SCOPE)
    return()
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS "${_ld}-Wl,--fatal-warnings;-Wl,--pack-dyn-relocs=relr")
  check_cxx_source_compiles([[
    extern "C" char GLIBC_ABI_DT_RELR;
    void* const ref = &GLIBC_ABI_DT_RELR;
    int main() { return ref != nullptr ? 0 : 1; }]] ZK_${_tag}_PACKS_RELOCS_WITH_NEED)
  if(ZK_${_tag}_PACKS_RELOCS_WITH_NEED)
    set(${out} relr PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(zk_pack_relocs target)
  if(NOT ZK_PACK_RELOCS)
    return()
  endif()
  # lld is the project's linker where it is installed (cmake/ZkJobPools.cmake),
  # and the code order's.
  set(_lld OFF)
  if((ZK_LINK_WITH_LLD AND ZK_HAVE_LLD) OR ZK_CODE_ORDERED)
    set(_lld ON)
  endif()
  _zk_relr_form(${_lld} _form)
  if(_form STREQUAL "z")
    target_link_options(${target} PRIVATE "-Wl,-z,pack-relative-relocs")
  elseif(_form STREQUAL "relr")
    if(NOT TARGET zk_relr_need)
      add_library(zk_relr_need OBJECT "${CMAKE_SOURCE_DIR}/cmake/relr_need.cpp")
      set_target_properties(zk_relr_need PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                            POSITION_INDEPENDENT_CODE ON)
    endif()
    target_link_options(${target} PRIVATE "-Wl,--pack-dyn-relocs=relr")
    target_link_libraries(${target} PRIVATE zk_relr_need)
  endif()
endfunction()
