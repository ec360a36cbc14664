# Installing and packaging: the executable, its manual page, the licence and a changelog,
# and a Debian package whose run-time dependencies (the C library and ncurses; the C++ run
# time is linked in) come from dpkg-shlibdeps. cpack refuses to make the package without
# dpkg-shlibdeps, or from a build that lacks the hardening flags although KORVEX_HARDENING is
# ON (cmake/korvex_package_check.cmake).

find_program(GZIP_PROGRAM gzip REQUIRED)
set(KORVEX_RELEASE_DATE "Mon, 21 Dec 2026 12:00:00 +0000" CACHE STRING "Date of the release, as in a Debian changelog")

# The manual page carries the version; gzip -n keeps the compressed files reproducible.
set(KORVEX_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/korvex.1.gz)
add_custom_command(
  OUTPUT ${KORVEX_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/doc/korvex.1 -DOUT=${CMAKE_CURRENT_BINARY_DIR}/korvex.1
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/stamp_manual.cmake
  COMMAND ${GZIP_PROGRAM} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/korvex.1
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/korvex.1 ${PROJECT_SOURCE_DIR}/cmake/stamp_manual.cmake
  COMMENT "Compressing the manual page")

# The licence in the machine-readable copyright format: each line indented, blank lines as ".".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE KORVEX_LICENSE_TEXT)
string(STRIP "${KORVEX_LICENSE_TEXT}" KORVEX_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" KORVEX_LICENSE_TEXT "${KORVEX_LICENSE_TEXT}")
string(REPLACE "\n" "\n " KORVEX_LICENSE_TEXT " ${KORVEX_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(KORVEX_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${KORVEX_CHANGELOG}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${KORVEX_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(korvex_documents ALL DEPENDS ${KORVEX_MAN_PAGE} ${KORVEX_CHANGELOG})

install(FILES ${KORVEX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${KORVEX_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvex)

set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VENDOR "the KORVEX authors")
set(CPACK_PACKAGE_CONTACT "${KORVEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVEX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen byte viewer and editor for files")
# The long description, wrapped by hand: each line becomes one line of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KORVEX shows a file 1000 bytes at a time as characters in a text box and
pages through it. The user edits the characters, writes the block back in
place or saves it as a new file, and sees the code of the character at the
caret in decimal, hexadecimal and octal. Files are named with DOS names on
drive C:, the root of the file system.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read by cmake/korvex_package_check.cmake when cpack runs.
if(KORVEX_HARDENING AND KORVEX_UNHARDENED_REASON)
  set(CPACK_KORVEX_UNHARDENED_REASON "${KORVEX_UNHARDENED_REASON}")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/korvex_package_check.cmake)
include(CPack)
