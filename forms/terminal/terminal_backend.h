#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "forms/core/backend.h"

// The backend on a real terminal: its description from terminfo, the drawing and the keys
// our own.
namespace forms {

// The terminal cannot be taken over; what() is one line for the user, such as
// "korvex: standard input is not a terminal".
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AlternateScreenCodes {
  std::string on;
  std::string off;
};

class TerminalBackend final : public Backend {
 public:
  // Takes over the terminal (alternate screen, keys one by one, mouse where reported) when
  // standard input and output are both terminals; otherwise throws TerminalUnavailable and
  // changes nothing. One at a time. Draws UTF-8 glyphs when the environment's locale
  // names UTF-8 (LC_ALL, LC_CTYPE, LANG), plain ASCII stand-ins otherwise.
  // `on_alternate_screen`: the alternate screen is shown already and is not entered again;
  // giving the terminal back leaves it all the same.
  static std::unique_ptr<TerminalBackend> open(bool on_alternate_screen = false);

  // The terminal description's strings that switch to the alternate screen and back (both
  // empty when it has none). Throws TerminalUnavailable as check_usable() does.
  static AlternateScreenCodes alternate_screen_codes();

  // Throws TerminalUnavailable when open() is sure to fail: standard input or output no
  // terminal, the terminal type unset or unknown, or a terminal that cannot place the
  // cursor. Changes nothing on the terminal.
  static void check_usable();

  // Gives the terminal back as it was; safe while an exception unwinds.
  ~TerminalBackend() override;

  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const Screen& screen, const std::optional<Cursor>& cursor) override;

  // Blocks until a key, a mouse action, a resize, the end of an Esc's second as the Alt
  // prefix, or a reason to quit. After Event::quit() every further call returns
  // Event::quit() at once.
  Event next_event() override;
  std::optional<Event> poll_event() override;

  void beep() override;
  void suspend() override;  // as SIGTSTP does

  // The signal that ended the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT; SIGHUP also when
  // the input ended or failed); 0 when none did.
  int quit_signal() const;
  int beep_count() const;  // bells rung, refused keys included

 private:
  struct State;
  explicit TerminalBackend(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace forms
