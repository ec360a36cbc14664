#include "forms/terminal/terminal_description.h"

// Before the terminal description's header, whose capability macros would hit its names.
#include "forms/terminal/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string>

namespace forms {

void unknown_terminal_type() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') throw TerminalUnavailable("korvex: the terminal type is not set (TERM)");
  throw TerminalUnavailable(std::string("korvex: unknown terminal type \"") + type + "\"");
}

void check_terminal_description(int tty_fd) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') unknown_terminal_type();
  int status = 0;
  if (setupterm(type, tty_fd, &status) != OK) unknown_terminal_type();
  const char* cup = tigetstr("cup");
  const bool can_place_cursor = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(set_curterm(nullptr));
  if (!can_place_cursor) throw TerminalUnavailable("korvex: the terminal cannot place the cursor");
}

}  // namespace forms
