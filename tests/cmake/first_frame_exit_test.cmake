# The app started to its first frame quits by itself with exit code 0: the
# whole start-up runs, the window paints, and the teardown after the event
# loop finishes without a fault. Runs in a home of its own, so it neither
# meets a running copy nor reads the user's data.
#   cmake -DBINARY=<zemko> -DWORK_DIR=<scratch dir> -P first_frame_exit_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/home ${WORK_DIR}/runtime)
file(CHMOD ${WORK_DIR}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} ${WORK_DIR}/home)
set(ENV{XDG_RUNTIME_DIR} ${WORK_DIR}/runtime)
foreach(var XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME DBUS_SESSION_BUS_ADDRESS DISPLAY
            WAYLAND_DISPLAY)
  unset(ENV{${var}})
endforeach()
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{ZK_EXIT_AFTER_FIRST_FRAME} 1)
# The time limit only stops a hang; the app quits on its first frame.
execute_process(COMMAND ${BINARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "${BINARY} ended with \"${rc}\" after its first frame\n${out}\n${err}")
endif()
