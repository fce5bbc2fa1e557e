# The self-update's Wine test (tests/wine/update.sh) needs clients that trust a key of the
# test's own: a key pair made here in the build folder (never in the sources), the test mode's
# client at this version and at a newer one, both looking at a feed on the test's loopback.
find_program(OPENSSL openssl)
if(NOT OPENSSL)
  message(STATUS "No openssl: the self-update test clients are not built")
  return()
endif()
set(TALVOR_UPDATE_TEST_DIR "${CMAKE_BINARY_DIR}/update-test")
set(TALVOR_UPDATE_TEST_FEED "http://127.0.0.1:8616/updates/Talvor-0-update.txt")
file(MAKE_DIRECTORY "${TALVOR_UPDATE_TEST_DIR}")
if(NOT EXISTS "${TALVOR_UPDATE_TEST_DIR}/key.pem")
  execute_process(COMMAND "${OPENSSL}" ecparam -name prime256v1 -genkey -noout
                          -out "${TALVOR_UPDATE_TEST_DIR}/key.pem" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/UpdateTestClients.cmake: openssl could not make the test key")
  endif()
endif()
execute_process(COMMAND "${OPENSSL}" ec -in "${TALVOR_UPDATE_TEST_DIR}/key.pem" -pubout -outform DER
                        -out "${TALVOR_UPDATE_TEST_DIR}/public.der" RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake/UpdateTestClients.cmake: openssl could not read the test key")
endif()
# The DER form ends with the 65-byte point.
file(READ "${TALVOR_UPDATE_TEST_DIR}/public.der" der HEX)
string(LENGTH "${der}" length)
math(EXPR from "${length} - 130")
string(SUBSTRING "${der}" ${from} 130 TALVOR_UPDATE_TEST_KEY)

set(_old_version "${PROJECT_VERSION}")
string(REGEX REPLACE "^([0-9]+)$" "\\1.0" _new_version "${PROJECT_VERSION}")
string(REGEX MATCH "[0-9]+$" _last "${_new_version}")
math(EXPR _last "${_last} + 1")
string(REGEX REPLACE "[0-9]+$" "${_last}" _new_version "${_new_version}")
foreach(which old new)
  talvor_client(UpdateTest-${which} 0 VERSION "${_${which}_version}"
                UPDATE_KEY "${TALVOR_UPDATE_TEST_KEY}" UPDATE_FEED "${TALVOR_UPDATE_TEST_FEED}"
                OUTPUT_DIRECTORY "${TALVOR_UPDATE_TEST_DIR}/${which}")
endforeach()
file(WRITE "${TALVOR_UPDATE_TEST_DIR}/settings.sh"
     "# Written by cmake/UpdateTestClients.cmake for tests/wine/update.sh.\n"
     "old_version=${_old_version}\nnew_version=${_new_version}\n"
     "feed_url=${TALVOR_UPDATE_TEST_FEED}\npublic_key=${TALVOR_UPDATE_TEST_KEY}\n")
add_custom_target(update_test_clients ALL DEPENDS UpdateTest-old UpdateTest-new)
