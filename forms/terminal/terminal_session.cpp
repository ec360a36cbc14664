/*
 * Passes the terminal between the console and the window's backend: between calls at most one of
 * console_screen_ and terminal_ is set. Drawing, waiting for an event or beeping opens the backend
 * on demand, while polling and suspending leave a closed one closed. After release() the next
 * demand opens it anew.
 */
#include "forms/terminal/terminal_session.h"

#include <unistd.h>

#include "forms/terminal/terminal_write.h"

namespace forms {

TerminalSession::~TerminalSession() { leave(); }

// The window takes over the console's alternate screen rather than entering it again, which
// would lose where the shell's cursor was.
TerminalBackend& TerminalSession::terminal() {
  if (terminal_) return *terminal_;
  const bool on_alternate_screen = console_screen_.has_value();
  // Installing a second set of signal handlers throws, so the console's goes first and comes back
  // if opening fails.
  screen_signals_.reset();
  try {
    terminal_ = TerminalBackend::open(on_alternate_screen);
  } catch (...) {
    if (console_screen_) screen_signals_.emplace(STDOUT_FILENO, console_screen_->on, console_screen_->off);
    throw;
  }
  console_screen_.reset();
  return *terminal_;
}

void TerminalSession::present(const Screen& screen, const std::optional<Cursor>& cursor) {
  terminal().present(screen, cursor);
}

Event TerminalSession::next_event() {
  const Event event = terminal().next_event();
  // Kept here because release() destroys the backend.
  if (event.type == Event::Type::kQuit) quit_signal_ = terminal_->quit_signal();
  return event;
}

std::optional<Event> TerminalSession::poll_event() {
  if (!terminal_) return std::nullopt;
  std::optional<Event> event = terminal_->poll_event();
  if (event && event->type == Event::Type::kQuit) quit_signal_ = terminal_->quit_signal();
  return event;
}

void TerminalSession::beep() { terminal().beep(); }

void TerminalSession::suspend() {
  if (terminal_) terminal_->suspend();
}

void TerminalSession::release() { terminal_.reset(); }

void TerminalSession::enter() {
  if (terminal_ || console_screen_ || !isatty(STDOUT_FILENO)) return;
  AlternateScreenCodes codes;
  try {
    codes = TerminalBackend::alternate_screen_codes();
  } catch (const TerminalUnavailable&) {
    return;  // the console draws on the only screen there is
  }
  if (codes.on.empty()) return;
  // Handlers precede the write, so a signal during it still leaves the alternate screen.
  screen_signals_.emplace(STDOUT_FILENO, codes.on, codes.off);
  write_to_terminal(STDOUT_FILENO, codes.on);
  console_screen_ = std::move(codes);
}

void TerminalSession::leave() {
  if (!console_screen_) return;
  write_to_terminal(STDOUT_FILENO, console_screen_->off);
  // Removed only after the write, for the same reason as in enter().
  screen_signals_.reset();
  console_screen_.reset();
}

}  // namespace forms
