# Writes a copy of the local deployment (deploy/default.json) for a test peer on
# another port, as `zemko-peer --port PORT` listens: the server and the shop's
# web base on PORT, the WalletConnect relay on PORT + 10 (the media port,
# PORT + 20, comes from the peer itself). The trust roots it names are copied
# beside it, as a deployment file names them relative to its own folder.
#   cmake -DPORT=18180 -DOUT=build/local-deployment -P scripts/local_deployment.cmake
# writes OUT/deployment.json; scripts/run.sh --port does this.
cmake_minimum_required(VERSION 3.19)
get_filename_component(_src "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(NOT DEFINED OUT OR OUT STREQUAL "")
  message(FATAL_ERROR "Pass -DOUT=<folder> for the deployment file")
endif()
# The peer takes PORT + 10 and PORT + 20 as well.
if(NOT "${PORT}" MATCHES "^[0-9]+$" OR PORT LESS 1 OR PORT GREATER 65515)
  message(FATAL_ERROR "The port must be a whole number from 1 to 65515: '${PORT}'")
endif()
math(EXPR _port "${PORT}")
math(EXPR _relay "${PORT} + 10")

set(_default "${_src}/deploy/default.json")
file(READ "${_default}" _json)
string(JSON _json SET "${_json}" comment
       "\"The local deployment (deploy/default.json) for a test peer on port ${_port}; written by scripts/local_deployment.cmake.\"")
string(JSON _json SET "${_json}" serverUri "\"http://127.0.0.1:${_port}\"")
string(JSON _json SET "${_json}" shopWebBase "\"http://127.0.0.1:${_port}\"")
string(JSON _json SET "${_json}" walletconnect relayUrl "\"ws://127.0.0.1:${_relay}\"")

file(MAKE_DIRECTORY "${OUT}")
string(JSON _roots ERROR_VARIABLE _none GET "${_json}" trustRoots)
if(NOT _none)
  string(JSON _count LENGTH "${_roots}")
  if(_count GREATER 0)
    math(EXPR _last "${_count} - 1")
    foreach(i RANGE ${_last})
      string(JSON _file GET "${_roots}" ${i})
      get_filename_component(_dir "${OUT}/${_file}" DIRECTORY)
      file(MAKE_DIRECTORY "${_dir}")
      file(COPY_FILE "${_src}/deploy/${_file}" "${OUT}/${_file}" ONLY_IF_DIFFERENT)
    endforeach()
  endif()
endif()
# Written only when it changes: the configure step depends on the file, and an
# unchanged one rebuilds nothing.
file(CONFIGURE OUTPUT "${OUT}/deployment.json" CONTENT "${_json}\n" @ONLY)
