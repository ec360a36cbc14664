#include "forms/terminal/terminal_description.h"

// Before the terminal library's header, whose capability macros would hit their names.
#include "forms/terminal/terminal_backend.h"

#define NCURSES_NOMACROS 1
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace forms {
namespace {

bool g_loaded = false;

bool present(const char* value) { return value != nullptr && value != reinterpret_cast<const char*>(-1); }

std::string without_padding(const char* filled) {
  std::string out;
  if (filled == nullptr) return out;
  for (const char* c = filled; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    out.push_back(*c);
  }
  return out;
}

}  // namespace

void unknown_terminal_type() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') throw TerminalUnavailable("korvex: the terminal type is not set (TERM)");
  throw TerminalUnavailable(std::string("korvex: unknown terminal type \"") + type + "\"");
}

void check_terminal_description(int tty_fd) {
  if (g_loaded) return;
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') unknown_terminal_type();
  int status = 0;
  if (setupterm(type, tty_fd, &status) != 0) unknown_terminal_type();  // 0: found
  if (terminal_string("cup").empty()) {
    del_curterm(set_curterm(nullptr));
    throw TerminalUnavailable("korvex: the terminal cannot place the cursor");
  }
  g_loaded = true;
}

std::string terminal_string(const char* name) {
  const char* value = tigetstr(name);
  return present(value) ? without_padding(value) : std::string();
}

int terminal_number(const char* name) {
  const int value = tigetnum(name);
  return value >= 0 ? value : -1;
}

std::string filled_terminal_string(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* filled = tiparm(capability.c_str(), first, second);
  return filled != nullptr ? std::string(filled) : std::string();
}

}  // namespace forms
