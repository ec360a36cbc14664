# One place for the compiler settings every target of the project shares.
function(korvex_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
  # Each function and datum in a section of its own, so that the linker can drop the unused.
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  # The release build at -O2 (after the build type's -O3): -O3 made the executable 100 KB
  # larger and its start 90 KiB heavier in memory, for no measurable gain in speed.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
  if(KORVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KORVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
