# Runs the deployment check on broken deployment files and expects each to stop
# with a message naming the bad field; the shipped default passes. One case
# configures the whole project, so the check is known to guard the real step.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch> -P deployment_check_test.cmake

set(_check "${SOURCE_DIR}/cmake/ZkDeploymentCheck.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

file(READ "${SOURCE_DIR}/deploy/default.json" _default)
string(JSON _key GET "${_default}" serverVerifyKey)
string(SUBSTRING "${_key}" 0 3452 _short_key)   # 2589 bytes
string(SUBSTRING "${_key}" 1 -1 _key_tail)
set(_bad_char_key "*${_key_tail}")
set(_padded_key "${_key}AA==")                    # 2593 bytes

function(_expect_refused name json field)
  set(_file "${WORK_DIR}/${name}.json")
  file(WRITE "${_file}" "${json}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DZK_DEPLOYMENT=${_file} -P ${_check}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(REGEX REPLACE "[ \t\n]+" " " _err "${_err}")
  if(_rc EQUAL 0)
    message(SEND_ERROR "${name}: accepted")
  elseif(NOT _err MATCHES "${field}")
    message(SEND_ERROR "${name}: refused without naming ${field}: ${_err}")
  else()
    message(STATUS "${name}: refused (${field})")
  endif()
endfunction()

function(_doc out uri app key)
  set(${out} "{\"serverUri\": ${uri}, \"appKey\": ${app}, \"serverVerifyKey\": ${key}, \"tlsPins\": \"\"}" PARENT_SCOPE)
endfunction()

set(U "\"https://api.example.com\"")
set(A "\"app-key\"")
set(K "\"${_key}\"")

_doc(j "\"\"" ${A} ${K})
_expect_refused(empty_uri "${j}" "\"serverUri\" is empty")
_doc(j "\"ftp://api.example.com\"" ${A} ${K})
_expect_refused(ftp_uri "${j}" "\"serverUri\" must be http")
_doc(j "8080" ${A} ${K})
_expect_refused(number_uri "${j}" "\"serverUri\" must be a text")
_expect_refused(no_uri "{\"appKey\": ${A}, \"serverVerifyKey\": ${K}}" "\"serverUri\" is missing")
_expect_refused(no_app_key "{\"serverUri\": ${U}, \"serverVerifyKey\": ${K}}" "\"appKey\" is missing")
_doc(j ${U} "\"  \"" ${K})
_expect_refused(blank_app_key "${j}" "\"appKey\" is empty")
_expect_refused(no_verify_key "{\"serverUri\": ${U}, \"appKey\": ${A}}" "\"serverVerifyKey\" is missing")
_doc(j ${U} ${A} "\"\"")
_expect_refused(empty_verify_key "${j}" "\"serverVerifyKey\" is empty")
_doc(j ${U} ${A} "\"${_short_key}\"")
_expect_refused(short_verify_key "${j}" "\"serverVerifyKey\" is not an ML-DSA-87 public key: it decodes to 2589 bytes")
_doc(j ${U} ${A} "\"${_padded_key}\"")
_expect_refused(long_verify_key "${j}" "\"serverVerifyKey\" is not an ML-DSA-87 public key: it decodes to 2593 bytes")
_doc(j ${U} ${A} "\"${_bad_char_key}\"")
_expect_refused(undecodable_verify_key "${j}" "\"serverVerifyKey\" is not standard Base64")
_doc(j ${U} ${A} "\"${_key}=\"")
_expect_refused(misaligned_verify_key "${j}" "\"serverVerifyKey\" is not standard Base64")
_expect_refused(not_json "{\"serverUri\": " "not valid JSON")
_expect_refused(a_list "[1, 2]" "must hold a JSON object")
_expect_refused(missing_root "{\"serverUri\": ${U}, \"appKey\": ${A}, \"serverVerifyKey\": ${K}, \"trustRoots\": [\"nowhere.pem\"]}"
                "\"trustRoots\" entry 0 names")

# The shop's web base: a text, http(s) with a host and an optional port, no path.
foreach(bad "ftp://shop.example.com" "https://" "https://shop.example.com/market" "shop.example.com")
  string(MAKE_C_IDENTIFIER "${bad}" _id)
  _expect_refused(web_base_${_id} "{\"serverUri\": ${U}, \"appKey\": ${A}, \"serverVerifyKey\": ${K}, \"shopWebBase\": \"${bad}\"}"
                  "\"shopWebBase\" must be http")
endforeach()
_expect_refused(web_base_number "{\"serverUri\": ${U}, \"appKey\": ${A}, \"serverVerifyKey\": ${K}, \"shopWebBase\": 1}"
                "\"shopWebBase\" must be a text")

# The WalletConnect section: an object with a relay over wss (plain ws only to a
# loopback host) and bare host names.
function(_wcdoc out wc)
  set(${out} "{\"serverUri\": \"https://api.example.com\", \"appKey\": \"app-key\", \"serverVerifyKey\": \"${_key}\", \"walletconnect\": ${wc}}" PARENT_SCOPE)
endfunction()
_wcdoc(j "\"wss://relay.example.com\"")
_expect_refused(wc_not_object "${j}" "\"walletconnect\" must be an object")
_wcdoc(j "{\"verifyHost\": \"verify.example.com\"}")
_expect_refused(wc_no_relay "${j}" "\"relayUrl\" is missing")
foreach(bad "ws://relay.example.com" "ws://10.0.0.1:9000" "https://relay.example.com" "wss://" "wss://u:p@relay.example.com")
  string(MAKE_C_IDENTIFIER "${bad}" _id)
  _wcdoc(j "{\"relayUrl\": \"${bad}\"}")
  _expect_refused(wc_relay_${_id} "${j}" "\"walletconnect.relayUrl\" must be wss")
endforeach()
_wcdoc(j "{\"relayUrl\": \"wss://relay.example.com\", \"verifyHost\": \"https://verify.example.com\"}")
_expect_refused(wc_host_url "${j}" "\"walletconnect.verifyHost\" must be a bare host name")
_wcdoc(j "{\"relayUrl\": \"wss://relay.example.com\", \"pushHost\": 443}")
_expect_refused(wc_host_number "${j}" "\"walletconnect.pushHost\" must be a text")
foreach(good "{\"relayUrl\": \"wss://relay.example.com:443/\", \"verifyHost\": \"verify.example.com\", \"eventsHost\": \"pulse.example.com\", \"pushHost\": \"\"}"
             "{\"relayUrl\": \"ws://[::1]:9000\"}" "{\"relayUrl\": \"ws://localhost:18090\"}")
  _wcdoc(j "${good}")
  file(WRITE "${WORK_DIR}/wc_good.json" "${j}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DZK_DEPLOYMENT=${WORK_DIR}/wc_good.json -P ${_check}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "${good}: refused: ${_err}")
  endif()
endforeach()

# The shipped default and a minimal good file pass.
foreach(good "${SOURCE_DIR}/deploy/default.json" "${WORK_DIR}/good.json")
  if(good MATCHES "good.json$")
    _doc(j "\"https://[::1]:8443/\"" ${A} ${K})
    file(WRITE "${good}" "${j}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DZK_DEPLOYMENT=${good} -P ${_check}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "${good}: refused: ${_err}")
  endif()
endforeach()

# The local deployment for a peer on another port (scripts/run.sh --port): a usable
# file whose server, shop base and relay name the peer's ports, its trust root
# beside it; a port the peer cannot take with its two neighbours is refused.
set(_local "${WORK_DIR}/local")
execute_process(COMMAND ${CMAKE_COMMAND} -DPORT=18180 -DOUT=${_local} -P ${SOURCE_DIR}/scripts/local_deployment.cmake
                RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${_local}/deployment.json")
  message(SEND_ERROR "local deployment: not written: ${_err}")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -DZK_DEPLOYMENT=${_local}/deployment.json -P ${_check}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(SEND_ERROR "local deployment: refused: ${_err}")
  endif()
  file(READ "${_local}/deployment.json" _written)
  foreach(pair "serverUri=http://127.0.0.1:18180" "shopWebBase=http://127.0.0.1:18180"
               "walletconnect relayUrl=ws://127.0.0.1:18190")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 _field)
    list(GET pair 1 _want)
    string(REPLACE " " ";" _field "${_field}")
    string(JSON _got ERROR_VARIABLE _e GET "${_written}" ${_field})
    if(NOT _got STREQUAL _want)
      message(SEND_ERROR "local deployment: ${_field} is '${_got}', not ${_want}")
    endif()
  endforeach()
  string(JSON _key_written GET "${_written}" serverVerifyKey)
  if(NOT _key_written STREQUAL _key)
    message(SEND_ERROR "local deployment: the verification key is not the default's")
  endif()
endif()
foreach(bad 0 65516 80a "")
  execute_process(COMMAND ${CMAKE_COMMAND} -DPORT=${bad} -DOUT=${WORK_DIR}/local_bad -P ${SOURCE_DIR}/scripts/local_deployment.cmake
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(_rc EQUAL 0 OR EXISTS "${WORK_DIR}/local_bad/deployment.json")
    message(SEND_ERROR "local deployment: port '${bad}' accepted")
  endif()
endforeach()

# The project's own configure step stops on a bad file, before generating anything.
if(GENERATOR)
  _doc(j ${U} ${A} "\"${_short_key}\"")
  file(WRITE "${WORK_DIR}/configure.json" "${j}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
                          -DZK_BUILD_TESTS=OFF -DZK_DEPLOYMENT=${WORK_DIR}/configure.json
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(REGEX REPLACE "[ \t\n]+" " " _err "${_err}")
  if(_rc EQUAL 0)
    message(SEND_ERROR "configure: accepted a short verification key")
  elseif(NOT _err MATCHES "\"serverVerifyKey\" is not an ML-DSA-87 public key")
    message(SEND_ERROR "configure: failed for another reason: ${_err}")
  elseif(EXISTS "${WORK_DIR}/build/generated/zk_deployment.h")
    message(SEND_ERROR "configure: generated a header from a bad file")
  endif()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
