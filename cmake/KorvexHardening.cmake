# The hardening flags a Debian package build uses (stack protector, fortified functions,
# read-only relocations, immediate binding), taken from dpkg-buildflags so that they follow
# the distribution's defaults. Optimisation and debug flags stay the build type's own, and
# the sanitizer and fuzzer builds, which bring their own instrumentation, go without.

option(KORVEX_HARDENING "Build with the hardening flags of dpkg-buildflags (when it is installed)" ON)
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)

function(korvex_dpkg_buildflags kind out_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DPKG_BUILDFLAGS_PROGRAM} --get ${kind} failed (${status}): ${errors}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map=")
  set(${out_var} ${flags} PARENT_SCOPE)
endfunction()

# Why the program is built without the flags, empty when it has them; the package refuses a
# build without them unless KORVEX_HARDENING is OFF (cmake/KorvexPackage.cmake).
set(KORVEX_UNHARDENED_REASON "")
if(NOT KORVEX_HARDENING)
  set(KORVEX_UNHARDENED_REASON "KORVEX_HARDENING is OFF")
elseif(KORVEX_SANITIZE OR KORVEX_FUZZ)
  set(KORVEX_UNHARDENED_REASON "it is a sanitizer or fuzzer build: package a build without KORVEX_SANITIZE and KORVEX_FUZZ")
elseif(NOT DPKG_BUILDFLAGS_PROGRAM)
  set(KORVEX_UNHARDENED_REASON
      "dpkg-buildflags was not found when it was configured: install the Debian package dpkg-dev and configure it again")
  message(STATUS "dpkg-buildflags (Debian package dpkg-dev) not found: building without the hardening flags")
endif()

if(KORVEX_UNHARDENED_REASON STREQUAL "")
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
