# Writes a generated file only when its content changes, so that what includes it is not
# rebuilt on every configure or build step that regenerates it.
function(write_if_changed out content)
  if(EXISTS "${out}")
    file(READ "${out}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${out}" "${content}")
endfunction()
