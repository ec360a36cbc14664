#pragma once

#include <termios.h>

#include <string_view>

// The signals the terminal backend handles. The handlers of the quit signals and of the job
// control and resize signals do nothing but write the signal's number into a pipe that the
// event loop polls. Every other signal whose default action ends the process restores the
// terminal with async-signal-safe calls and then ends the process as it would have. One
// instance at a time.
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
  // `saved` is the tty's mode from before the window took it over, `restore` the bytes that
  // give the terminal's own modes back; a fatal signal puts both back on `tty_fd`.
  // SIGXFSZ is ignored for the rest of the process, so an oversize write fails with EFBIG.
  // A signal the parent left ignored stays ignored, except those a fault raises.
  TerminalSignals(int tty_fd, const termios& saved, std::string_view restore);
  ~TerminalSignals();  // the previous handlers come back
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  int wake_fd() const;       // readable whenever a signal is pending
  // Writes to the terminal what it takes at once, output stopped by flow control resumed,
  // and gives up the rest: for the last bytes once the program is to end, which a terminal
  // that does not read must not hold up.
  void write_without_waiting(std::string_view bytes);
  PendingSignals take();     // what came since the last call; never blocks
  void stop_process();       // stops as Ctrl+Z does by default; returns once continued

  // Marks the writing of output to the terminal while it lives. A quit signal that comes
  // meanwhile (when the write may be blocked for good) restores the terminal, without waiting
  // for a terminal that does not read, and ends the process at once with status 128 + the
  // signal's number.
  class Output {
   public:
    explicit Output(TerminalSignals& signals);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
  };
};

// The signals while the console draws on the alternate screen outside the window: a signal
// that ends the process first writes `leave` to `tty_fd` (without waiting for a terminal that
// does not read) and then ends it, a quit signal with status 128 + its number as in the
// window, any other as it would have; Ctrl+Z writes `leave` before the process stops and
// `enter` when it goes on. Never alive together with TerminalSignals.
class ScreenSignals {
 public:
  ScreenSignals(int tty_fd, std::string_view enter, std::string_view leave);
  ~ScreenSignals();  // the previous handlers come back
  ScreenSignals(const ScreenSignals&) = delete;
  ScreenSignals& operator=(const ScreenSignals&) = delete;
};

}  // namespace forms
