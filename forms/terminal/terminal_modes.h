#pragma once

#include <termios.h>

#include <string>

// How the terminal is taken over for the window and given back: the tty's mode and the
// control strings that switch the terminal's own modes.
namespace forms {

// The tty's mode while the window is shown, from the mode it had: each key as it comes (no
// line editing, no echo), CR kept apart from LF on the way in and LF left alone on the way
// out, no flow control (Ctrl+S and Ctrl+Q are keys), the keyboard's interrupt and quit
// signals (Ctrl+C, Ctrl+\) kept without flushing what was typed; Ctrl+Z is a key, no
// suspend.
termios window_mode(const termios& shell);

// The control strings of the terminal's description for taking it over and giving it back.
struct TerminalControls {
  std::string screen_on;       // the alternate screen; empty when the terminal has none
  std::string screen_off;      // back to the normal screen
  std::string enter;           // after screen_on: attributes and insert mode off, keypad keys
                               // on, cursor hidden
  std::string leave;           // the reverse of screen_on and enter, cursor shown
  std::string clear;           // the whole terminal blank, the cursor at its top-left;
                               // empty when the terminal has no way to do it at once
  std::string bell;
  std::string cursor_shape[3]; // hidden, normal, very visible (overwrite)
  std::string mouse_on;        // empty when the terminal reports no mouse
  std::string mouse_off;
  std::string reset;           // all attributes off
};

// From the description already read (check_terminal_description).
TerminalControls terminal_controls();

}  // namespace forms
