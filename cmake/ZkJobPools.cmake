# Memory, not cores, bounds a cold build on a wide machine: a unity batch's
# compile takes up to 1.8 GB, a test executable's link 2.4 GB with lld (4.3 GB
# and 35 s with ld.bfd), and beside other work the kernel kills the biggest.
# Links get a pool of one per 6 GB of the memory free at configure time, and
# compiles one per 1.5 GB of what is left after 2.5 GB for each link, at least
# one each.
# -DZK_LINK_JOBS=N and -DZK_COMPILE_JOBS=N set them by hand.
set(ZK_LINK_JOBS "" CACHE STRING "Parallel link steps (empty: from the memory free at configure time)")
set(ZK_COMPILE_JOBS "" CACHE STRING "Parallel compile steps (empty: from the memory free at configure time)")
option(ZK_LINK_WITH_LLD "Link with lld where it is installed" ON)

include(CheckLinkerFlag)
if(ZK_LINK_WITH_LLD)
  check_linker_flag(CXX "-fuse-ld=lld" ZK_HAVE_LLD)
  if(ZK_HAVE_LLD)
    add_link_options("-fuse-ld=lld")
  endif()
endif()

function(zk_memory_available_kb out)
  set(kb 0)
  if(EXISTS /proc/meminfo)
    file(STRINGS /proc/meminfo avail REGEX "^MemAvailable:")
    if(avail MATCHES "([0-9]+) kB")
      set(kb ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${kb} PARENT_SCOPE)
endfunction()

if(CMAKE_GENERATOR MATCHES "Ninja")
  zk_memory_available_kb(zk_avail_kb)
  set(zk_gb 1048576)
  if(ZK_LINK_JOBS)
    set(zk_link_jobs ${ZK_LINK_JOBS})
  else()
    math(EXPR zk_link_jobs "${zk_avail_kb} / (6 * ${zk_gb})")
    if(zk_link_jobs LESS 1)
      set(zk_link_jobs 1)
    endif()
  endif()
  if(ZK_COMPILE_JOBS)
    set(zk_compile_jobs ${ZK_COMPILE_JOBS})
  else()
    # What the links may hold (2.5 GB each) is not there for compiles.
    math(EXPR zk_compile_jobs "(${zk_avail_kb} - ${zk_link_jobs} * 5 * ${zk_gb} / 2) * 2 / (3 * ${zk_gb})")
    if(zk_compile_jobs LESS 1)
      set(zk_compile_jobs 1)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS zk_link=${zk_link_jobs} zk_compile=${zk_compile_jobs})
  set(CMAKE_JOB_POOL_LINK zk_link)
  set(CMAKE_JOB_POOL_COMPILE zk_compile)
  message(STATUS "Link jobs at once: ${zk_link_jobs}; compile jobs at once: ${zk_compile_jobs}")
endif()
