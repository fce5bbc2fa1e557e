# One client executable per channel. Everything but the channel's own translation unit
# (channel/BuildChannel.cpp, and on Windows its version resource) is compiled once, into the
# libraries and the talvor_client_common object library, so building every channel's client
# costs little more than building one: sixteen small compiles and sixteen links.
#
#   talvor_client(<target> <channel> [OUTPUT_DIRECTORY <dir>] [EXCLUDE_FROM_ALL]
#                 [VERSION <v>] [UPDATE_KEY <hex>] [UPDATE_FEED <address>])
# VERSION defaults to the project's, UPDATE_KEY to CLIENT_UPDATE_PUBLIC_KEY; UPDATE_FEED (the
# test mode's feed, default CLIENT_TEST_UPDATE_FEED) counts for channel 0 only.

function(talvor_client target channel)
  cmake_parse_arguments(PARSE_ARGV 2 arg "EXCLUDE_FROM_ALL"
                        "OUTPUT_DIRECTORY;VERSION;UPDATE_KEY;UPDATE_FEED" "")
  if(NOT DEFINED arg_VERSION)
    set(arg_VERSION "${PROJECT_VERSION}")
  endif()
  if(NOT DEFINED arg_UPDATE_KEY)
    set(arg_UPDATE_KEY "${CLIENT_UPDATE_PUBLIC_KEY}")
  endif()
  if(NOT DEFINED arg_UPDATE_FEED)
    set(arg_UPDATE_FEED "${CLIENT_TEST_UPDATE_FEED}")
  endif()
  if(NOT channel EQUAL 0)
    set(arg_UPDATE_FEED "")
  endif()
  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  if(WIN32)
    # The channel's version resource: the shared resource text with this channel filled in.
    string(REPLACE "." ";" parts "${arg_VERSION}.0.0.0")
    list(SUBLIST parts 0 4 parts)
    list(JOIN parts "," commas)
    list(JOIN parts "." dotted)
    set(rc "${CMAKE_BINARY_DIR}/generated/${target}/ChannelVersion.rc")
    file(CONFIGURE OUTPUT "${rc}" CONTENT
         "// Generated for ${target}, channel ${channel}.\n#define TALVOR_CHANNEL_TEXT \"Channel ${channel}\"\n#define TALVOR_VERSION_COMMAS ${commas}\n#define TALVOR_VERSION_TEXT \"${dotted}\"\n#include \"Version.rc\"\n")
    add_executable(${target} WIN32 ${exclude} "${PROJECT_SOURCE_DIR}/channel/BuildChannel.cpp" "${rc}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/resources/win32")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME Talvor)
  else()
    add_executable(${target} ${exclude} "${PROJECT_SOURCE_DIR}/channel/BuildChannel.cpp")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME talvor)
  endif()
  target_compile_definitions(${target} PRIVATE CLIENT_CHANNEL=${channel}
                             CLIENT_VERSION="${arg_VERSION}" CLIENT_UPDATE_KEY="${arg_UPDATE_KEY}"
                             CLIENT_UPDATE_FEED="${arg_UPDATE_FEED}")
  target_link_libraries(${target} PRIVATE talvor_client_common)
  if(arg_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
  endif()
  talvor_warnings(${target})
  talvor_program(${target})
endfunction()

# Every channel's client, 0 (test mode) to 15, each as channels/<channel>/Talvor.exe or talvor
# under the build folder; built by the target "channels" only, not by default.
function(talvor_channel_clients prefix)
  set(all "")
  foreach(channel RANGE 0 15)
    talvor_client(${prefix}-${channel} ${channel} EXCLUDE_FROM_ALL
                  OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/channels/${channel}")
    list(APPEND all ${prefix}-${channel})
  endforeach()
  add_custom_target(channels DEPENDS ${all})
endfunction()
