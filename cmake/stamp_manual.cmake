# cmake -DIN=doc/korvex.1 -DOUT=korvex.1 -DVERSION=x.y.z -P stamp_manual.cmake
# Copies the manual page with the program's version in its title line.
file(READ "${IN}" page)
string(REGEX REPLACE "(\\.TH KORVEX 1 \"[^\"]*\" )\"[^\"]*\"" "\\1\"KORVEX ${VERSION}\"" page "${page}")
file(WRITE "${OUT}" "${page}")
