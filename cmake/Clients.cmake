# One client executable per channel. Everything but the channel's own translation unit
# (shell/BuildChannel.cpp, and on Windows its version resource) is compiled once, into the
# libraries and the talvor_client_common object library, so building every channel's client
# costs little more than building one: sixteen small compiles and sixteen links.
#
#   talvor_client(<target> <channel> [OUTPUT_DIRECTORY <dir>] [EXCLUDE_FROM_ALL])

function(talvor_client target channel)
  cmake_parse_arguments(PARSE_ARGV 2 arg "EXCLUDE_FROM_ALL" "OUTPUT_DIRECTORY" "")
  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  if(WIN32)
    # The channel's version resource: the shared resource text with this channel filled in.
    set(rc "${CMAKE_BINARY_DIR}/generated/channel-${channel}/ChannelVersion.rc")
    file(CONFIGURE OUTPUT "${rc}" CONTENT
         "// Generated for channel ${channel}.\n#define TALVOR_CHANNEL_TEXT \"Channel ${channel}\"\n#include \"Version.rc\"\n")
    add_executable(${target} WIN32 ${exclude} "${PROJECT_SOURCE_DIR}/shell/BuildChannel.cpp" "${rc}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/resources/win32")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME Talvor)
  else()
    add_executable(${target} ${exclude} "${PROJECT_SOURCE_DIR}/shell/BuildChannel.cpp")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME talvor)
  endif()
  target_compile_definitions(${target} PRIVATE CLIENT_CHANNEL=${channel})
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
