# How our executables are compiled and linked, per platform. Call talvor_program() for each.

if(TALVOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Unoptimised code under ASan ran many times slower than a player's build and held the UI for
  # over a second on a megabyte of page text; -O1 keeps the sanitizers' stack traces readable.
  add_compile_options($<$<CONFIG:Debug>:-O1>)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TALVOR_FUZZ)
  # Coverage for libFuzzer in every library; only the harnesses link its main (fuzz/).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WIN32)
  # One small file to ship: unused functions and data are dropped, symbols are not kept.
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections $<$<CONFIG:MinSizeRel,Release>:-s>)
endif()

set(TALVOR_PROGRAM_EXPORTS "${CMAKE_CURRENT_LIST_DIR}/ProgramExports.map")
set(TALVOR_SANITIZER_DEFAULTS "${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp")

function(talvor_program target)
  if(NOT WIN32)
    # The executable exports nothing of its own. Otherwise (GTK's flags even ask for
    # --export-dynamic) the system's libraries bind to our copies of the standard library's
    # templates, which in the sanitizer build check objects those libraries made and abort.
    target_link_options(${target} PRIVATE "LINKER:--version-script=${TALVOR_PROGRAM_EXPORTS}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TALVOR_PROGRAM_EXPORTS}")
  endif()
  if(TALVOR_SANITIZE)
    target_sources(${target} PRIVATE "${TALVOR_SANITIZER_DEFAULTS}")
  endif()
endfunction()
