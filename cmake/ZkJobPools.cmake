# Links of the test executables take 1 to 1.5 GB each; Ninja starts as many as
# it has jobs, and beside other work the kernel kills the linker. Links get a
# pool of their own: one per 2 GB of the memory free at configure time, at
# least one. -DZK_LINK_JOBS=N sets it by hand.
set(ZK_LINK_JOBS "" CACHE STRING "Parallel link steps (empty: from the memory free at configure time)")

function(zk_link_jobs_from_memory out)
  set(jobs 1)
  if(EXISTS /proc/meminfo)
    file(STRINGS /proc/meminfo avail REGEX "^MemAvailable:")
    if(avail MATCHES "([0-9]+) kB")
      math(EXPR jobs "${CMAKE_MATCH_1} / (2 * 1024 * 1024)")
    endif()
  endif()
  if(jobs LESS 1)
    set(jobs 1)
  endif()
  set(${out} ${jobs} PARENT_SCOPE)
endfunction()

if(CMAKE_GENERATOR MATCHES "Ninja")
  if(ZK_LINK_JOBS)
    set(zk_link_jobs ${ZK_LINK_JOBS})
  else()
    zk_link_jobs_from_memory(zk_link_jobs)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS zk_link=${zk_link_jobs})
  set(CMAKE_JOB_POOL_LINK zk_link)
  message(STATUS "Link jobs at once: ${zk_link_jobs}")
endif()
