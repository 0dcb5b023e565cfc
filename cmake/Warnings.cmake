# One place that decides how strict our own code is compiled. Warnings are
# errors in our development and CI builds (the presets and scripts/test turn
# BRINZEL_WERROR on); a user's or a packager's build with another compiler
# version only warns.
option(BRINZEL_WERROR "Treat warnings in our own code as errors" OFF)

function(kestrune_strict target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic
    -Wno-unused-parameter -Wno-missing-field-initializers
    -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override -Wold-style-cast -Wimplicit-fallthrough)
  if(BRINZEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wduplicated-cond -Wlogical-op)
  endif()
endfunction()
