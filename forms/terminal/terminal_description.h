#pragma once

#include <string>

// The terminal's description (its terminfo entry), read once for the process: the only
// place that uses the terminal library.
namespace forms {

// Reads the description of $TERM for `tty_fd` when it has not been read yet. Throws
// TerminalUnavailable when the type is unset or has no description, or when the
// description cannot place the cursor. Writes nothing to the terminal.
void check_terminal_description(int tty_fd);

// Throws TerminalUnavailable naming the terminal type the description was not found for.
[[noreturn]] void unknown_terminal_type();

// After check_terminal_description: a string capability without its padding marks ("$<5>":
// the terminals this runs on need no delays; "" when the terminal has none), a numeric one
// (-1 when none), and a string capability filled in with its parameters.
std::string terminal_string(const char* name);
int terminal_number(const char* name);
std::string filled_terminal_string(const std::string& capability, int first, int second = 0);

}  // namespace forms
