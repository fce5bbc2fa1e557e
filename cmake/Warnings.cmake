# Our own code builds clean: warnings are errors.
function(talvor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
