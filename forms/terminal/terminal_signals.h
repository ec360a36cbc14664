#pragma once

#include <termios.h>

#include <string_view>

// The signals the terminal backend handles. Handlers do nothing but write the signal's
// number into a pipe that the event loop polls; crash signals restore the terminal with
// async-signal-safe calls and die as usual. One instance at a time.
namespace forms {

// What the handlers have reported since the last look.
struct PendingSignals {
  int quit = 0;          // the first of SIGINT, SIGTERM, SIGHUP, SIGQUIT; 0 when none came
  bool suspend = false;  // SIGTSTP (Ctrl+Z)
  bool resumed = false;  // SIGCONT
  bool resized = false;  // SIGWINCH
};

class TerminalSignals {
 public:
  // `saved` is the terminal's mode from before the terminal library changed it, `restore`
  // the bytes that undo the library's output modes; a crash puts both back on `tty_fd`.
  // SIGXFSZ is ignored for the rest of the process, so an oversize write fails with EFBIG.
  TerminalSignals(int tty_fd, const termios& saved, std::string_view restore);
  ~TerminalSignals();  // the previous handlers come back
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  int wake_fd() const;       // readable whenever a signal is pending
  PendingSignals take();     // what came since the last call; never blocks
  void stop_process();       // stops as Ctrl+Z does by default; returns once continued
};

}  // namespace forms
