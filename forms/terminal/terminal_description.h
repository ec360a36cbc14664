#pragma once

// Questions about the terminal's type, answered from its description alone.
namespace forms {

// Throws TerminalUnavailable when the type is unset or has no description, or when the
// description cannot place the cursor. Writes nothing to the terminal.
void check_terminal_description(int tty_fd);

// Throws TerminalUnavailable naming the terminal type the description was not found for.
[[noreturn]] void unknown_terminal_type();

}  // namespace forms
