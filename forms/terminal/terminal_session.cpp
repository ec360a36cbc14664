#include "forms/terminal/terminal_session.h"

namespace forms {

TerminalBackend& TerminalSession::terminal() {
  if (!terminal_) terminal_ = TerminalBackend::open();
  return *terminal_;
}

void TerminalSession::present(const Screen& screen, const std::optional<Cursor>& cursor) {
  terminal().present(screen, cursor);
}

Event TerminalSession::next_event() {
  const Event event = terminal().next_event();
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

}  // namespace forms
