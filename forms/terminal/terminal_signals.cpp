#include "forms/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace forms {
namespace {

constexpr std::array kQuitSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Raised by a fault of the program itself: handled even when the parent ignored them.
constexpr std::array kFaultSignals = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Every other signal whose default action ends the process; SIGXFSZ is ignored instead.
std::vector<int> other_fatal_signals() {
  std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) signals.push_back(number);
  return signals;
}

// State the handlers read; set up before any handler is installed, cleared after the last
// one is removed. Only what an async-signal-safe handler may touch.
int g_pipe_read = -1;
int g_pipe_write = -1;
int g_tty_fd = -1;
int g_tty_no_wait = -1;  // the terminal opened once more, not blocking; -1 when it could not be
termios g_saved_mode{};
char g_restore[512];
std::size_t g_restore_length = 0;
char g_enter_again[128];  // ScreenSignals: what shows the alternate screen again after a stop
std::size_t g_enter_again_length = 0;
bool g_active = false;
volatile sig_atomic_t g_output_depth = 0;  // Output guards alive

struct Installed {
  int signal;
  struct sigaction previous;
};
std::array<Installed, 96> g_installed;
std::size_t g_installed_count = 0;

// Writes as much as the terminal takes at once and gives up the rest. Async-signal-safe.
// Through a description of its own where there is one, so that the shell's stays blocking;
// else the shared one is made non-blocking for the write only.
void write_what_it_takes(const char* bytes, std::size_t length) {
  int fd = g_tty_no_wait;
  int flags = -1;
  if (fd < 0) {
    fd = g_tty_fd;
    flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = write(fd, bytes + done, length - done);
    if (written > 0) done += static_cast<std::size_t>(written);
    else if (written < 0 && errno == EINTR) continue;
    else break;
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

// Output stopped (by flow control or by hand) would block the restoring writes for good, and
// a terminal that does not read at all would too: what it does not take at once is dropped.
void restore_terminal_now() {
  const int saved_errno = errno;
  tcflow(g_tty_fd, TCOON);
  write_what_it_takes(g_restore, g_restore_length);
  tcsetattr(g_tty_fd, TCSANOW, &g_saved_mode);
  errno = saved_errno;
}

int open_without_waiting(int tty_fd) {
  char name[256];
  if (ttyname_r(tty_fd, name, sizeof name) != 0) return -1;
  return open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

void on_pipe_signal(int signal_number) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  // The pipe does not block: when it is full, a wake-up is pending anyway.
  if (write(g_pipe_write, &byte, 1) < 0) {
  }
  errno = saved_errno;
}

// While output is being written the event loop may never see the pipe: the write can be
// blocked until the terminal reads again, and it restarts after the handler.
void on_quit_signal(int signal_number) {
  if (g_output_depth > 0) {
    restore_terminal_now();
    _exit(128 + signal_number);
  }
  on_pipe_signal(signal_number);
}

// Outside the window a quit signal ends the program as it does while the window is shown.
void on_quit_signal_outside_window(int signal_number) {
  restore_terminal_now();
  _exit(128 + signal_number);
}

// SA_RESETHAND put the default action back on entry, so raising again ends the process as
// usual (core dump included) with the terminal already restored.
void on_fatal_signal(int signal_number) {
  restore_terminal_now();
  raise(signal_number);
}

// Ctrl+Z outside the window: the shell's screen while stopped. SA_RESETHAND put the default
// action back and SA_NODEFER lets the raise stop the process here; once it goes on, the
// handler is put back and the alternate screen shown again.
void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  write_what_it_takes(g_restore, g_restore_length);
  raise(signal_number);
  struct sigaction again {};
  again.sa_handler = on_stop_signal;
  again.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND | SA_NODEFER);
  sigemptyset(&again.sa_mask);
  sigaction(signal_number, &again, nullptr);
  write_what_it_takes(g_enter_again, g_enter_again_length);
  errno = saved_errno;
}

// Called with every signal blocked: a signal the parent set to be ignored is put back to
// ignored before any handler of ours can run for it.
void install(int signal_number, void (*handler)(int), int flags, bool keep_if_ignored) {
  if (g_installed_count == g_installed.size()) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  if (sigaction(signal_number, &action, &previous) != 0) return;
  // A signal the parent set to be ignored (a background job's SIGINT) stays ignored.
  if (keep_if_ignored && previous.sa_handler == SIG_IGN) {
    sigaction(signal_number, &previous, nullptr);
    return;
  }
  g_installed[g_installed_count++] = {signal_number, previous};
}

void open_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(std::strerror(errno));
  g_pipe_read = ends[0];
  g_pipe_write = ends[1];
}

void check_none_installed() {
  if (g_active) throw std::logic_error("the terminal signals are already installed");
}

// What the handlers read, set up before the first is installed.
void set_up(int tty_fd, const termios& saved, std::string_view restore) {
  g_active = true;
  g_tty_fd = tty_fd;
  g_tty_no_wait = open_without_waiting(tty_fd);
  g_saved_mode = saved;
  g_restore_length = std::min(restore.size(), sizeof g_restore);
  std::memcpy(g_restore, restore.data(), g_restore_length);
}

// Installs the handlers with every signal blocked meanwhile: `quit_handler` for the quit
// signals, `stop_handler` for Ctrl+Z, with `follow_the_terminal` SIGCONT and SIGWINCH into the
// pipe, and for the fatal ones the handler that restores the terminal and ends the process.
void install_all(void (*quit_handler)(int), int quit_flags, void (*stop_handler)(int), int stop_flags,
                 bool follow_the_terminal) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int signal_number : kQuitSignals) install(signal_number, quit_handler, quit_flags, true);
  install(SIGTSTP, stop_handler, stop_flags, true);
  if (follow_the_terminal) {
    install(SIGCONT, on_pipe_signal, SA_RESTART, false);
    install(SIGWINCH, on_pipe_signal, SA_RESTART, false);
  }
  const int once = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  for (int signal_number : kFaultSignals) install(signal_number, on_fatal_signal, once, false);
  for (int signal_number : other_fatal_signals()) install(signal_number, on_fatal_signal, once, true);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void tear_down() {
  while (g_installed_count > 0) {
    const Installed& entry = g_installed[--g_installed_count];
    sigaction(entry.signal, &entry.previous, nullptr);
  }
  if (g_tty_no_wait >= 0) close(g_tty_no_wait);
  g_tty_fd = g_tty_no_wait = -1;
  g_restore_length = g_enter_again_length = 0;
  g_active = false;
}

}  // namespace

TerminalSignals::TerminalSignals(int tty_fd, const termios& saved, std::string_view restore) {
  check_none_installed();
  open_pipe();
  set_up(tty_fd, saved, restore);
  // SA_RESTART keeps file reads and writes elsewhere in the program from failing with EINTR.
  install_all(on_quit_signal, SA_RESTART, on_pipe_signal, SA_RESTART, true);
  signal(SIGXFSZ, SIG_IGN);
}

TerminalSignals::~TerminalSignals() {
  tear_down();
  close(g_pipe_read);
  close(g_pipe_write);
  g_pipe_read = g_pipe_write = -1;
}

ScreenSignals::ScreenSignals(int tty_fd, std::string_view enter, std::string_view leave) {
  check_none_installed();
  termios mode{};
  tcgetattr(tty_fd, &mode);
  set_up(tty_fd, mode, leave);
  g_enter_again_length = std::min(enter.size(), sizeof g_enter_again);
  std::memcpy(g_enter_again, enter.data(), g_enter_again_length);
  const int once = static_cast<int>(SA_RESTART | SA_RESETHAND | SA_NODEFER);
  install_all(on_quit_signal_outside_window, SA_RESTART, on_stop_signal, once, false);
}

ScreenSignals::~ScreenSignals() { tear_down(); }

int TerminalSignals::wake_fd() const { return g_pipe_read; }

void TerminalSignals::write_without_waiting(std::string_view bytes) {
  tcflow(g_tty_fd, TCOON);
  write_what_it_takes(bytes.data(), bytes.size());
}

PendingSignals TerminalSignals::take() {
  PendingSignals pending;
  unsigned char bytes[64];
  ssize_t count;
  while ((count = read(g_pipe_read, bytes, sizeof bytes)) > 0 || (count < 0 && errno == EINTR)) {
    for (ssize_t i = 0; i < count; ++i) {
      const int signal_number = bytes[i];
      if (signal_number == SIGTSTP) pending.suspend = true;
      else if (signal_number == SIGCONT) pending.resumed = true;
      else if (signal_number == SIGWINCH) pending.resized = true;
      else if (pending.quit == 0) pending.quit = signal_number;
    }
  }
  return pending;
}

void TerminalSignals::stop_process() {
  struct sigaction ours {};
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTSTP, &default_action, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

TerminalSignals::Output::Output(TerminalSignals&) { g_output_depth = g_output_depth + 1; }

TerminalSignals::Output::~Output() { g_output_depth = g_output_depth - 1; }

}  // namespace forms
