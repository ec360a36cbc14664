#include "forms/terminal/terminal_modes.h"

#include <unistd.h>

#include <string_view>

namespace forms {
namespace {

// Bracketed paste: the terminal wraps pasted text in these, so that it arrives as text
// instead of as keys (a pasted Tab and blank would otherwise move to a button and press it).
constexpr std::string_view kPasteOn = "\033[?2004h";
constexpr std::string_view kPasteOff = "\033[?2004l";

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

std::string entering_sequence(const TerminalDescription& description, bool on_alternate_screen) {
  std::string bytes = on_alternate_screen ? std::string() : description.screen_on;
  bytes += description.reset;
  bytes += description.insert_off;
  bytes += description.keypad_on;
  bytes += description.cursor_shape[0];
  bytes += description.mouse_on;
  bytes += kPasteOn;
  return bytes;
}

std::string leaving_sequence(const TerminalDescription& description) {
  std::string bytes = description.reset;
  bytes += kPasteOff;
  bytes += description.mouse_off;
  bytes += description.reset;
  bytes += description.cursor_shape[1];
  bytes += description.screen_off;
  bytes += description.keypad_off;
  return bytes;
}

std::string restoring_sequence(const TerminalDescription& description) {
  std::string bytes = "\030";
  return bytes += leaving_sequence(description);
}

}  // namespace forms
