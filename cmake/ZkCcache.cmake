# ccache when present. The sloppiness lets it cache objects built with a
# precompiled header; the base dir and no-hash-dir let a fresh clone in another
# folder reuse the objects of an earlier build.
find_program(ZK_CCACHE ccache)
if(ZK_CCACHE)
  set(_zk_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${ZK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_zk_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zk_launcher})
  # __FILE__ (assertions, log lines, test failures) names the checkout's
  # folder in the preprocessed text, which would key every such object to it.
  add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
endif()
