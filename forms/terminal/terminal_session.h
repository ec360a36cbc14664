#pragma once

#include <memory>

#include "forms/core/backend.h"
#include "forms/terminal/terminal_backend.h"

// The terminal backend taken over only while forms are shown: the terminal stays in its
// normal mode for the console phases before and after the window.
namespace forms {

class TerminalSession final : public Backend {
 public:
  // Raises TerminalUnavailable on first use when standard input or output is no terminal.
  void present(const Screen& screen, const std::optional<Cursor>& cursor) override;
  Event next_event() override;
  std::optional<Event> poll_event() override;  // none before the terminal is taken over
  void beep() override;
  void suspend() override;  // nothing before the terminal is taken over
  void release() override;  // gives the terminal back as it was

  // The signal that ended the program, 0 when none did.
  int quit_signal() const { return quit_signal_; }

 private:
  TerminalBackend& terminal();
  std::unique_ptr<TerminalBackend> terminal_;
  int quit_signal_ = 0;
};

}  // namespace forms
