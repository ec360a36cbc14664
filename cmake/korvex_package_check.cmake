# Included by cpack before it makes a package: refuses a package whose Depends dpkg-shlibdeps
# cannot compute (without it the line would be empty) or whose executable was built without
# the hardening flags although the build asks for them (KORVEX_HARDENING ON).

if(CPACK_KORVEX_UNHARDENED_REASON)
  message(FATAL_ERROR "korvex: this build has no hardening flags and is not packaged; ${CPACK_KORVEX_UNHARDENED_REASON} "
                      "(or configure it with -DKORVEX_HARDENING=OFF to package it without them).")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps NO_CACHE)
  if(NOT KORVEX_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "korvex: the package's Depends come from dpkg-shlibdeps, which is not installed: "
                        "install the Debian package dpkg-dev.")
  endif()
endif()
