#include "forms/terminal/terminal_modes.h"

#include <unistd.h>

#include "forms/terminal/terminal_description.h"

namespace forms {
namespace {

// The mouse reports the window reads: presses, and the wheel, in xterm's extended form
// where the terminal's description offers it.
void set_up_mouse(TerminalControls& controls) {
  const std::string key = terminal_string("kmous");
  if (key.empty()) return;
  const std::string switching = terminal_string("XM");
  if (!switching.empty()) {
    controls.mouse_on = filled_terminal_string(switching, 1);
    controls.mouse_off = filled_terminal_string(switching, 0);
  } else if (key == "\033[<") {
    controls.mouse_on = "\033[?1006;1000h";
    controls.mouse_off = "\033[?1006;1000l";
  } else {
    controls.mouse_on = "\033[?1000h";
    controls.mouse_off = "\033[?1000l";
  }
}

}  // namespace

termios window_mode(const termios& shell) {
  termios mode = shell;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
  mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  mode.c_lflag |= ISIG | NOFLSH;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

TerminalControls terminal_controls() {
  TerminalControls controls;
  controls.reset = terminal_string("sgr0");
  controls.cursor_shape[0] = terminal_string("civis");
  controls.cursor_shape[1] = terminal_string("cnorm");
  controls.cursor_shape[2] = terminal_string("cvvis");
  if (controls.cursor_shape[2].empty()) controls.cursor_shape[2] = controls.cursor_shape[1];
  set_up_mouse(controls);
  controls.screen_on = terminal_string("smcup");
  controls.screen_off = terminal_string("rmcup");
  controls.enter = controls.reset + terminal_string("rmir") + terminal_string("smkx") + controls.cursor_shape[0];
  controls.leave = controls.reset + controls.cursor_shape[1] + controls.screen_off + terminal_string("rmkx");
  controls.clear = terminal_string("clear");
  const std::string erase_below = terminal_string("ed");
  if (controls.clear.empty() && !erase_below.empty()) {
    controls.clear = filled_terminal_string(terminal_string("cup"), 0, 0) + erase_below;
  }
  controls.bell = terminal_string("bel");
  if (controls.bell.empty()) controls.bell = terminal_string("flash");
  return controls;
}

}  // namespace forms
