#pragma once

#include <memory>
#include <optional>

#include "forms/core/backend.h"
#include "forms/core/console_screen.h"
#include "forms/terminal/terminal_backend.h"
#include "forms/terminal/terminal_signals.h"

// The terminal backend taken over only while forms are shown: the terminal stays in its
// normal mode for the console phases before and after the window. The console's screen is
// the terminal's alternate screen where it has one, shared with the window so that it is
// entered once; the shell's screen comes back when the window or the console leaves it.
namespace forms {

class TerminalSession final : public Backend, public ConsoleScreen {
 public:
  ~TerminalSession() override;

  // Raises TerminalUnavailable on first use when standard input or output is no terminal.
  void present(const Screen& screen, const std::optional<Cursor>& cursor) override;
  Event next_event() override;
  std::optional<Event> poll_event() override;  // none before the terminal is taken over
  void beep() override;
  void suspend() override;  // nothing before the terminal is taken over
  void release() override;  // gives the terminal back as it was, the shell's screen too

  // The console's screen: the alternate screen entered on standard output when it is a
  // terminal whose description has one (nothing while the window holds the terminal). While
  // the console holds it, a signal that ends the process leaves it first.
  void enter() override;
  void leave() override;

  // The signal that ended the program, 0 when none did.
  int quit_signal() const { return quit_signal_; }

 private:
  TerminalBackend& terminal();
  std::unique_ptr<TerminalBackend> terminal_;
  int quit_signal_ = 0;
  std::optional<AlternateScreenCodes> console_screen_;  // while the console holds it
  std::optional<ScreenSignals> screen_signals_;
};

}  // namespace forms
