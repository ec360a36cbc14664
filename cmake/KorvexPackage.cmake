# Installing and packaging: the executable and its manual page, and a Debian package whose
# only run-time dependency beyond the C library is ncurses (the C++ run time is linked in).

find_program(GZIP_PROGRAM gzip REQUIRED)
set(KORVEX_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/korvex.1.gz)
add_custom_command(
  OUTPUT ${KORVEX_MAN_PAGE}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/doc/korvex.1 > ${KORVEX_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/korvex.1
  COMMENT "Compressing the manual page")
add_custom_target(korvex_man_page ALL DEPENDS ${KORVEX_MAN_PAGE})
install(FILES ${KORVEX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(NOT KORVEX_SANITIZE)
  # The C++ run time linked in costs less processor time and memory than the shared one; the
  # functions and data nothing calls are dropped, and libraries nothing needs are not loaded.
  target_link_options(korvex PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections -Wl,--as-needed)
  # The compiler names the maths library after the C++ run time, whose number parser refers
  # to it only in code that the section collection drops, and that reference alone would load
  # it. The executable names its run time itself, with the maths library before it: loaded
  # only when the program's own code needs it. The run time goes after every library of the
  # program: it hangs off the lowest one, for this executable only.
  target_link_options(korvex PRIVATE -nodefaultlibs)
  set(korvex_run_time m -Wl,-Bstatic stdc++ -Wl,-Bdynamic gcc gcc_eh c gcc gcc_eh)
  target_link_libraries(korvex_core INTERFACE "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,korvex>:${korvex_run_time}>")
endif()

set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VENDOR "KORVEX")
set(CPACK_PACKAGE_CONTACT "KORVEX developers <korvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen byte viewer and editor for files")
set(CPACK_PACKAGE_DESCRIPTION
    "KORVEX shows a file 1000 bytes at a time as characters in a text box, pages through it, lets the user edit the characters, writes the block back in place or saves it as a new file, and shows the code of the character at the caret in decimal, hexadecimal and octal.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libncursesw6 (>= 6), libtinfo6 (>= 6)")
include(CPack)
