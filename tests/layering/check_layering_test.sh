#!/usr/bin/env bash
# The layering check refuses each wrong-way include of the table, and lets the right-way
# ones and the tests' own curses include pass. Each case is a small tree of one file.
#   check_layering_test.sh SOURCE_DIR
set -euo pipefail
script="$1/cmake/check_layering.cmake"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check EXPECTED FILE INCLUDE: EXPECTED is "refused" or "allowed"; INCLUDE is what follows
# "#include", or a whole line when it starts with blanks.
check() {
  local expected=$1 file=$2 include=$3 tree="$work/tree" got
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  local line="#include $include"
  [[ "$include" == " "* ]] && line=$include
  printf '#pragma once\n%s\n' "$line" >"$tree/$file"
  if cmake -DROOT="$tree" -P "$script" >"$work/out" 2>&1; then got=allowed; else got=refused; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file including $include: $got, expected $expected" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

check refused forms/core/screen.h '"forms/dos/dos_path.h"'
check refused forms/core/event.cpp '"forms/controls/control.h"'
check refused forms/core/text.h '"forms/terminal/terminal_session.h"'
check refused forms/dos/channels.cpp '"forms/controls/label.h"'
check refused forms/dos/dos_fs.cpp '"forms/terminal/terminal_keys.h"'
check refused forms/terminal/terminal_backend.cpp '"forms/dos/dos_path.h"'
check refused forms/terminal/terminal_backend.cpp '"forms/controls/form.h"'
check refused forms/controls/form.cpp '"forms/terminal/terminal_session.h"'
check refused forms/controls/app.h '"editor/korvex_form.h"'
check refused forms/dos/output_file.h '"dialogs/cmndlg.h"'
check refused forms/core/errors.h '"startup/mainline.h"'
check refused dialogs/cmndlg.cpp '"editor/korvex_form.h"'
check refused dialogs/cmndlgf.h '"startup/mainline.h"'
check refused editor/paging.cpp '"startup/command_line_load.h"'
check refused forms/controls/console.cpp '<curses.h>'
check refused editor/readings.cpp '<ncurses.h>'
check refused startup/main.cpp '<term.h>'
check refused forms/core/screen.cpp ' #  include <ncursesw/curses.h>  // wide'
# Relative and roundabout spellings count as the file they name.
check refused forms/controls/form.cpp '"../terminal/terminal_layout.h"'
check refused forms/core/screen.h '"./../dos/dos_path.h"'
check refused dialogs/cmndlg.cpp '"../editor/korvex_form.h"'
check refused forms/controls/app.h '"../../startup/mainline.h"'
check refused forms/controls/form.cpp '"forms/controls/../terminal/terminal_layout.h"'
check refused forms/dos/dos_fs.cpp '<forms/core/../terminal/terminal_keys.h>'
check refused editor/readings.cpp '<ncursesw/../curses.h>'
check allowed forms/terminal/terminal_keys.cpp '<curses.h>'
check allowed forms/controls/form.cpp '"../core/screen.h"'
check allowed forms/controls/form.cpp '"./label.h"'
check allowed editor/korvex_form.cpp '"../dialogs/cmndlg.h"'
check allowed forms/controls/form.h '"forms/dos/dos_path.h"'
check allowed forms/terminal/terminal_backend.h '"forms/core/backend.h"'
check allowed startup/main.cpp '"forms/terminal/terminal_session.h"'
check allowed editor/korvex_form.h '"dialogs/cmndlg.h"'
check allowed tests/forms/terminal_keys_test.cpp '<curses.h>'

[ "$failures" -eq 0 ] || exit 1
echo "layering checks passed"
