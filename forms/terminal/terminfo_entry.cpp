#include "forms/terminal/terminal_description.h"

// Before the terminal library's header, whose capability macros would hit their names.
#include "forms/terminal/terminal_backend.h"

#include <term.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

// The only file that uses the terminal library: it reads the entry of $TERM.
namespace forms {
namespace {

bool present(const char* value) { return value != nullptr && value != reinterpret_cast<const char*>(-1); }

// The terminals this runs on need no delays: padding marks ("$<5>") are dropped.
std::string without_padding(const char* value) {
  std::string out;
  for (const char* c = value; *c != '\0'; ++c) {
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

std::string filled_by_library(const std::string& capability, int first, int second) {
  const char* filled = tiparm(capability.c_str(), first, second);
  return filled != nullptr ? std::string(filled) : std::string();
}

// The entry the terminal library has loaded.
TerminalEntry loaded_entry() {
  TerminalEntry entry;
  entry.string = [](const char* name) {
    const char* value = tigetstr(name);
    return present(value) ? without_padding(value) : std::string();
  };
  entry.number = [](const char* name) {
    const int value = tigetnum(name);
    return value >= 0 ? value : -1;
  };
  entry.fill = filled_by_library;
  return entry;
}

[[noreturn]] void unknown_terminal_type(const char* type) {
  if (type == nullptr || *type == '\0') throw TerminalUnavailable("korvex: the terminal type is not set (TERM)");
  throw TerminalUnavailable(std::string("korvex: unknown terminal type \"") + type + "\"");
}

TerminalDescription read_terminal_description(int tty_fd) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') unknown_terminal_type(type);
  int status = 0;
  if (setupterm(type, tty_fd, &status) != 0) unknown_terminal_type(type);  // 0: found
  const TerminalEntry entry = loaded_entry();
  if (entry.string("cup").empty()) {
    del_curterm(set_curterm(nullptr));
    throw TerminalUnavailable("korvex: the terminal cannot place the cursor");
  }
  return describe_terminal(entry);
}

}  // namespace

const TerminalDescription& terminal_description(int tty_fd) {
  static std::optional<TerminalDescription> description;
  if (!description) description = read_terminal_description(tty_fd);
  return *description;
}

}  // namespace forms
