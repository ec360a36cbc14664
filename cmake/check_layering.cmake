# cmake -DROOT=<source dir> -P check_layering.cmake
# Fails when an #include runs against the layering of the libraries: each folder may include
# only from the folders below it, and only forms/terminal (and the tests) use curses.
#   forms/core      <- forms/dos, forms/terminal   <- forms/controls <- dialogs <- editor <- startup
# forms/dos and forms/terminal know nothing of each other, nor of the controls above them.
# Each include is checked as the file it names, found as the compiler finds it: a quoted name
# beside the including file first, otherwise from the source root (the one include folder),
# with "." and ".." taken out, so that "../terminal/x.h" counts as "forms/terminal/x.h".

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P check_layering.cmake")
endif()

# Each rule: a folder, then the pattern of the includes its files may not use.
set(program_layers "editor/|dialogs/|startup/")
set(rules
  "forms/core|forms/(dos|terminal|controls)/|${program_layers}"
  "forms/dos|forms/(terminal|controls)/|${program_layers}"
  "forms/terminal|forms/(dos|controls)/|${program_layers}"
  "forms/controls|forms/terminal/|${program_layers}"
  "dialogs|editor/|startup/"
  "editor|startup/")
set(curses_headers "^(n?curses|ncursesw/n?curses|term|ncursesw/term)\\.h$")

# The path from ROOT of the file that `#include <header>` or `#include "header"` in `source`
# names: a quoted relative name that starts with "./" or "../", or that exists beside the
# source, counts from the source's folder; any other name counts from ROOT.
function(korvex_included_file source quote header out_var)
  if(IS_ABSOLUTE "${header}")
    file(RELATIVE_PATH path "${ROOT}" "${header}")
  else()
    get_filename_component(folder "${source}" DIRECTORY)
    set(path "${header}")
    if(quote STREQUAL "\"" AND (header MATCHES "^\\.\\.?/" OR EXISTS "${ROOT}/${folder}/${header}"))
      set(path "${folder}/${header}")
    endif()
  endif()
  cmake_path(NORMAL_PATH path)
  set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/forms/*.h ${ROOT}/forms/*.cpp ${ROOT}/editor/*.h ${ROOT}/editor/*.cpp
     ${ROOT}/dialogs/*.h ${ROOT}/dialogs/*.cpp ${ROOT}/startup/*.h ${ROOT}/startup/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1" quote "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    korvex_included_file("${source}" "${quote}" "${header}" included)
    set(shown "${quote}${header}${quote}")
    if(quote STREQUAL "<")
      set(shown "<${header}>")
    endif()
    if(NOT included STREQUAL header)
      string(APPEND shown " (${included})")
    endif()
    if(included MATCHES "${curses_headers}" AND NOT source MATCHES "^forms/terminal/")
      list(APPEND faults "${source}: ${shown}: only forms/terminal uses curses")
    endif()
    foreach(rule IN LISTS rules)
      string(FIND "${rule}" "|" bar)
      string(SUBSTRING "${rule}" 0 ${bar} folder)
      math(EXPR after "${bar} + 1")
      string(SUBSTRING "${rule}" ${after} -1 forbidden)
      if(source MATCHES "^${folder}/" AND included MATCHES "^(${forbidden})")
        list(APPEND faults "${source}: ${shown}: ${folder} may not include from there")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " report)
  message(FATAL_ERROR "includes against the layering:\n  ${report}")
endif()
