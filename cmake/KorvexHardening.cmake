# The hardening flags a Debian package build uses (stack protector, fortified functions,
# read-only relocations, immediate binding), taken from dpkg-buildflags so that they follow
# the distribution's defaults. Optimisation and debug flags stay the build type's own, and
# the sanitizer and fuzzer builds, which bring their own instrumentation, go without.

option(KORVEX_HARDENING "Build with the hardening flags of dpkg-buildflags (when it is installed)" ON)
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)

function(korvex_dpkg_buildflags kind out_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map=")
  set(${out_var} ${flags} PARENT_SCOPE)
endfunction()

if(KORVEX_HARDENING AND DPKG_BUILDFLAGS_PROGRAM AND NOT KORVEX_SANITIZE AND NOT KORVEX_FUZZ)
  korvex_dpkg_buildflags(CPPFLAGS preprocessor_flags)
  korvex_dpkg_buildflags(CXXFLAGS compiler_flags)
  korvex_dpkg_buildflags(LDFLAGS linker_flags)
  # Fortified functions need an optimising build; without one the C library only warns.
  foreach(flag IN LISTS preprocessor_flags)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(${compiler_flags})
  add_link_options(${linker_flags})
  message(STATUS "Hardening flags from dpkg-buildflags: ${preprocessor_flags} ${compiler_flags} ${linker_flags}")
endif()
