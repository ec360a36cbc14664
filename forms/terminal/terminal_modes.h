#pragma once

#include <termios.h>

#include <string>

#include "forms/terminal/terminal_description.h"

// How the terminal is taken over for the window and given back: the tty's mode and the
// bytes that switch the terminal's own modes.
namespace forms {

// The tty's mode while the window is shown, from the mode it had: each key as it comes (no
// line editing, no echo), CR kept apart from LF on the way in and LF left alone on the way
// out, no flow control (Ctrl+S and Ctrl+Q are keys), the keyboard's interrupt and quit
// signals (Ctrl+C, Ctrl+\) kept without flushing what was typed; Ctrl+Z is a key, no
// suspend.
termios window_mode(const termios& shell);

// What takes the terminal over: the alternate screen (unless `on_alternate_screen`: it is
// shown already), attributes and insert mode off, keypad keys on, the cursor hidden, mouse
// and bracketed paste reporting on.
std::string entering_sequence(const TerminalDescription& description, bool on_alternate_screen);

// What gives the terminal back: attributes off, paste and mouse reporting off, the cursor
// shown, the normal screen and keypad back.
std::string leaving_sequence(const TerminalDescription& description);

// What a signal handler writes: the same, after cancelling any sequence the signal cut short.
std::string restoring_sequence(const TerminalDescription& description);

}  // namespace forms
