# Turns a channel table (TSV, one row per operator channel 1..15) into the C++ source of
# shell::kChannelTable. Runs at configure time, so a bad address stops the build before anything
# compiles, with a file:line message an operator can act on.
#
#   include(cmake/ChannelTable.cmake)
#   channel_table_generate(${CMAKE_SOURCE_DIR}/channels/channels.tsv ${CMAKE_BINARY_DIR}/ChannelTableData.cpp)
#
#   cmake -DTABLE=channels/channels.tsv -DOUT=/tmp/table.cpp -P cmake/ChannelTable.cmake
#
# Table format: a header line (the names in _CT_COLUMNS joined by tabs), then one line per
# channel in any order, six tab-separated fields. The header may add a seventh column,
# updateFeedUrl (the Windows client's signed update feed); a row may leave it blank or out. Blank lines and lines starting with # are
# ignored anywhere; CRLF is accepted.
#
# Checked content is pasted into C string literals and, unescaped, into the portal script between
# apostrophes; that is why quotes and backslashes are refused rather than escaped.

cmake_policy(VERSION 3.20...3.28)

# Sets ${out_var} to an empty string when the address is usable, else to "problem; fix".
function(_ct_check_address field value out_var)
  set(problem "")
  if(value STREQUAL "")
    set(problem "${field} is empty; write the address as http://host/path or https://host/path")
  elseif(value MATCHES " ")
    set(problem "${field} \"${value}\" contains a space; percent-encode it as %20")
  elseif(value MATCHES "[^!-~]+")
    string(HEX "${CMAKE_MATCH_0}" hex)
    string(TOUPPER "${hex}" hex)
    string(REGEX REPLACE "(..)" "%\\1" encoded "${hex}")
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    string(STRIP "${bytes}" bytes)
    string(CONCAT problem "${field} \"${value}\" contains bytes outside printable ASCII "
                          "(${bytes}); percent-encode them as ${encoded}")
  elseif(value MATCHES "'")
    string(CONCAT problem "${field} \"${value}\" contains an apostrophe, which would end the "
                          "portal script's string; percent-encode it as %27")
  elseif(value MATCHES "\\\\")
    set(problem "${field} \"${value}\" contains a backslash; use / or percent-encode it as %5C")
  elseif(value MATCHES "\"")
    set(problem "${field} \"${value}\" contains a double quote; percent-encode it as %22")
  elseif(NOT value MATCHES "^[Hh][Tt][Tt][Pp][Ss]?://([^/?#]*)")
    string(CONCAT problem "${field} \"${value}\" is not an absolute http or https address; "
                          "write it as http://host/path or https://host/path")
  else()
    # Host: the authority without user info and port.
    string(REGEX REPLACE "^.*@" "" host "${CMAKE_MATCH_1}")
    string(REGEX REPLACE ":[0-9]*$" "" host "${host}")
    if(host STREQUAL "")
      string(CONCAT problem "${field} \"${value}\" has no host; "
                            "write it as http://host/path or https://host/path")
    endif()
  endif()
  set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# The launcher tests every navigation of its browser, the login page's own included.
function(_ct_check_login_trigger channel value out_var)
  if(channel EQUAL 1)
    set(trigger "tlvr")
    set(meaning "on channel 1 marks the launch hand-off")
  else()
    set(trigger "lient://loadgame|")
    set(meaning "marks the launch hand-off")
  endif()
  set(problem "")
  string(FIND "${value}" "${trigger}" at)
  if(at GREATER -1)
    string(CONCAT problem "loginUrl \"${value}\" contains \"${trigger}\", which ${meaning}, "
                          "so the login page would start the game at once; "
                          "use an address without \"${trigger}\"")
  endif()
  set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

# C++20 has no trigraphs, but GCC still warns about ??x in literals and we build with -Werror.
function(_ct_cpp_literal value out_var)
  while(value MATCHES "\\?\\?")
    string(REPLACE "??" "?\\?" value "${value}")
  endwhile()
  set(${out_var} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(channel_table_generate TABLE OUT_CPP)
  set(_CT_COLUMNS channel loginUrl siteUrl rechargeUrl supportUrl forumUrl)
  set(_CT_FEED_COLUMN updateFeedUrl)
  set(_CT_CHANNELS 15)
  get_filename_component(table_abs "${TABLE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(shown "${table_abs}")
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${table_abs}" NORMALIZE inside)
  if(inside)
    file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${table_abs}")
  endif()

  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table_abs}")
  endif()

  if(NOT EXISTS "${table_abs}" OR IS_DIRECTORY "${table_abs}")
    message(FATAL_ERROR "${shown}:1: channel table not found; create it or point the build at an existing table")
  endif()

  file(READ "${table_abs}" text)
  string(JOIN "\t" header ${_CT_COLUMNS})
  string(REPLACE "\t" "<TAB>" header_shown "${header}")
  list(LENGTH _CT_COLUMNS field_count)

  # Messages are collected in one string, not a list: addresses may contain semicolons.
  set(errors "")
  set(have_header FALSE)
  set(have_feed FALSE)
  set(lineno 0)
  set(rest "${text}")
  while(TRUE)
    string(FIND "${rest}" "\n" nl)
    if(nl EQUAL -1)
      if(rest STREQUAL "" AND lineno GREATER 0)
        break()  # text ends with a newline
      endif()
      set(line "${rest}")
      set(rest "")
    else()
      string(SUBSTRING "${rest}" 0 ${nl} line)
      math(EXPR next "${nl} + 1")
      string(SUBSTRING "${rest}" ${next} -1 rest)
    endif()
    math(EXPR lineno "${lineno} + 1")
    string(REGEX REPLACE "\r$" "" line "${line}")  # file(READ) drops CRs today; be sure

    if(lineno EQUAL 1)
      string(SUBSTRING "${line}" 0 3 bom)
      string(HEX "${bom}" bom)
      if(bom STREQUAL "efbbbf")
        string(APPEND errors "${shown}:1: the file starts with a UTF-8 byte-order mark; save it as plain ASCII without one\n")
        break()
      endif()
    endif()

    if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
      if(nl EQUAL -1)
        break()
      endif()
      continue()
    endif()

    if(NOT have_header)
      if(line STREQUAL "${header}\t${_CT_FEED_COLUMN}")
        set(have_feed TRUE)
      elseif(NOT line STREQUAL header)
        string(REPLACE "\t" "<TAB>" found "${line}")
        string(APPEND errors "${shown}:${lineno}: header is \"${found}\" but must be ${header_shown}; "
                             "write the six column names in this order (a seventh, "
                             "updateFeedUrl, may follow), separated by single tabs\n")
        break()  # rows cannot be read against an unknown header
      endif()
      set(have_header TRUE)
      if(nl EQUAL -1)
        break()
      endif()
      continue()
    endif()

    # Split on tabs by hand: list commands would also split on semicolons in addresses.
    set(f6 "")  # a row may leave the feed out
    set(n 0)
    set(fields_rest "${line}")
    while(TRUE)
      string(FIND "${fields_rest}" "\t" tab)
      if(tab EQUAL -1)
        set(f${n} "${fields_rest}")
        math(EXPR n "${n} + 1")
        break()
      endif()
      string(SUBSTRING "${fields_rest}" 0 ${tab} f${n})
      math(EXPR after "${tab} + 1")
      string(SUBSTRING "${fields_rest}" ${after} -1 fields_rest)
      math(EXPR n "${n} + 1")
    endwhile()

    set(row_ok TRUE)
    math(EXPR with_feed "${field_count} + 1")
    if(have_feed AND n EQUAL with_feed)
      set(n ${field_count})  # the feed is checked below with the row
    elseif(NOT n EQUAL field_count)
      set(row_ok FALSE)
    endif()
    if(NOT row_ok AND have_feed)
      string(APPEND errors "${shown}:${lineno}: ${n} field(s), expected ${field_count} or 7 "
                           "(channel, loginUrl, siteUrl, rechargeUrl, supportUrl, forumUrl, "
                           "updateFeedUrl); separate the fields by single tabs and fill in every "
                           "address but the update feed\n")
      if(f0 MATCHES "^0*([1-9]|1[0-5])$" AND NOT DEFINED line_of_${CMAKE_MATCH_1})
        set(line_of_${CMAKE_MATCH_1} ${lineno})
      endif()
    elseif(NOT row_ok)
      string(APPEND errors "${shown}:${lineno}: ${n} field(s), expected ${field_count} "
                           "(channel, loginUrl, siteUrl, rechargeUrl, supportUrl, forumUrl); "
                           "separate the fields by single tabs and fill in every address\n")
      # Count the channel as present so the summary does not report it missing as well.
      if(f0 MATCHES "^0*([1-9]|1[0-5])$" AND NOT DEFINED line_of_${CMAKE_MATCH_1})
        set(line_of_${CMAKE_MATCH_1} ${lineno})
      endif()
    else()
      set(channel "${f0}")
      set(channel_ok FALSE)
      if(NOT channel MATCHES "^-?[0-9]+$")
        string(APPEND errors "${shown}:${lineno}: channel \"${channel}\" is not a whole number; "
                             "write a channel number from 1 to ${_CT_CHANNELS}\n")
      elseif(NOT channel MATCHES "^0*([1-9]|1[0-5])$")
        string(APPEND errors "${shown}:${lineno}: channel ${channel} is outside 1..${_CT_CHANNELS}; "
                             "number the rows 1 to ${_CT_CHANNELS} (the test mode 0 has no row)\n")
      else()
        string(REGEX REPLACE "^0+" "" channel "${channel}")
        if(DEFINED line_of_${channel})
          string(APPEND errors "${shown}:${lineno}: channel ${channel} already defined at line "
                               "${line_of_${channel}}; keep one of the two lines\n")
        else()
          set(line_of_${channel} ${lineno})
          set(channel_ok TRUE)
        endif()
      endif()

      set(literals "")
      foreach(i RANGE 1 5)
        list(GET _CT_COLUMNS ${i} column)
        _ct_check_address("${column}" "${f${i}}" problem)
        if(problem STREQUAL "" AND i EQUAL 1 AND channel_ok)
          _ct_check_login_trigger(${channel} "${f1}" problem)
        endif()
        if(NOT problem STREQUAL "")
          string(APPEND errors "${shown}:${lineno}: ${problem}\n")
        endif()
        _ct_cpp_literal("${f${i}}" literal)
        if(i GREATER 1)
          string(APPEND literals ", ")
        endif()
        string(APPEND literals "${literal}")
      endforeach()
      # Blank: the channel's client never looks for updates.
      if(NOT f6 STREQUAL "")
        _ct_check_address("${_CT_FEED_COLUMN}" "${f6}" problem)
        if(NOT problem STREQUAL "")
          string(APPEND errors "${shown}:${lineno}: ${problem}\n")
        endif()
      endif()
      _ct_cpp_literal("${f6}" literal)
      string(APPEND literals ", ${literal}")
      if(channel_ok)
        set(row_${channel} "    {${literals}},  // channel ${channel}\n")
      endif()
    endif()

    if(nl EQUAL -1)
      break()
    endif()
  endwhile()

  if(lineno EQUAL 0)
    string(APPEND errors "${shown}:1: the file is empty; start it with the header line ${header_shown}\n")
  elseif(NOT have_header AND errors STREQUAL "")
    string(APPEND errors "${shown}:${lineno}: no header line; start the table with ${header_shown}\n")
  elseif(have_header)
    set(missing "")
    foreach(ch RANGE 1 ${_CT_CHANNELS})
      if(NOT DEFINED line_of_${ch})
        list(APPEND missing ${ch})
      endif()
    endforeach()
    if(missing)
      list(JOIN missing ", " missing)
      string(APPEND errors "${shown}:${lineno}: channel(s) ${missing} missing; add one line for each\n")
    endif()
  endif()

  if(NOT errors STREQUAL "")
    string(REGEX REPLACE "\n$" "" errors "${errors}")
    message(FATAL_ERROR "${errors}")
  endif()

  string(CONCAT cpp "// Generated from ${shown}; edit that file, not this one.\n"
                    "#include \"channel/ChannelTable.h\"\n\nnamespace shell {\n\n"
                    "const ChannelEntry kChannelTable[kChannelCount] = {\n")
  foreach(ch RANGE 1 ${_CT_CHANNELS})
    string(APPEND cpp "${row_${ch}}")
  endforeach()
  string(APPEND cpp "};\n\n}  // namespace shell\n")

  # Rewriting identical content would recompile and relink on every configure.
  set(old "")
  if(EXISTS "${OUT_CPP}")
    file(READ "${OUT_CPP}" old)
  endif()
  if(NOT old STREQUAL cpp)
    file(WRITE "${OUT_CPP}" "${cpp}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED TABLE OR NOT DEFINED OUT)
    message(FATAL_ERROR "usage: cmake -DTABLE=<table.tsv> -DOUT=<file.cpp> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  channel_table_generate("${TABLE}" "${OUT}")
endif()
