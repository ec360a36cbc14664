#include "forms/terminal/terminal_backend.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/terminal/key_decoder.h"
#include "forms/terminal/terminal_description.h"
#include "forms/terminal/terminal_display.h"
#include "forms/terminal/terminal_input.h"
#include "forms/terminal/terminal_keys.h"
#include "forms/terminal/terminal_layout.h"
#include "forms/terminal/terminal_locale.h"
#include "forms/terminal/terminal_modes.h"
#include "forms/terminal/terminal_signals.h"
#include "forms/terminal/terminal_write.h"

namespace forms {
namespace {

void check_standard_streams() {
  if (!isatty(STDIN_FILENO)) throw TerminalUnavailable("korvex: standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) throw TerminalUnavailable("korvex: standard output is not a terminal");
}

termios saved_terminal_mode() {
  termios mode{};
  if (tcgetattr(STDOUT_FILENO, &mode) != 0) throw TerminalUnavailable("korvex: cannot read the terminal's settings");
  return mode;
}

int positive_number_in(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// The terminal's size as its driver reports it; else as LINES and COLUMNS say; else as its
// description says; else 80 x 24.
TerminalSize terminal_size(const TerminalDescription& description) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  const int rows = positive_number_in("LINES");
  const int columns = positive_number_in("COLUMNS");
  return {rows > 0 ? rows : description.rows > 0 ? description.rows : 24,
          columns > 0 ? columns : description.columns > 0 ? description.columns : 80};
}

void write_all(std::string_view bytes) { write_to_terminal(STDOUT_FILENO, bytes); }

bool g_backend_open = false;

}  // namespace

// The terminal while the backend holds it: what it shows, the input and the signals.
struct TerminalBackend::State {
  termios shell_mode;
  TerminalSignals signals;
  TerminalInput input;
  TerminalDisplay display;
  bool finished = false;
  int quit_signal = 0;
  int beeps = 0;

  State(const termios& mode, const TerminalDescription& description, bool utf8)
      : shell_mode(mode),
        signals(STDOUT_FILENO, mode, restoring_sequence(description)),
        input(STDIN_FILENO, KeyDecoder(description.keys, utf8)),
        display(description, utf8, terminal_size(description)) {}

  ~State() {
    const TerminalSignals::Output output(signals);
    give_back();
  }

  void take_over(bool on_alternate_screen = false);
  void give_back();
  void present(const Screen& virtual_screen, const std::optional<Cursor>& cursor);

  Event next_event();
  std::optional<Event> poll_event();
  Event finish(int signal_number);
  std::optional<Event> handle_signals();
  std::optional<Event> decoded_event();
  void follow_terminal_size();
  void suspend();
  void ring();
};

void TerminalBackend::State::take_over(bool on_alternate_screen) {
  const termios mode = window_mode(shell_mode);
  tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
  write_all(display.take_over(on_alternate_screen));
}

// Once a signal or a hangup ends the program, a terminal that does not read gets what it
// takes at once and no more.
void TerminalBackend::State::give_back() {
  const std::string bytes = display.give_back();
  if (quit_signal != 0) {
    signals.write_without_waiting(bytes);
  } else {
    write_all(bytes);
  }
  tcsetattr(STDOUT_FILENO, TCSANOW, &shell_mode);
}

void TerminalBackend::State::present(const Screen& virtual_screen, const std::optional<Cursor>& cursor) {
  const TerminalSignals::Output output(signals);
  write_all(display.present(virtual_screen, cursor));
}

Event TerminalBackend::State::next_event() {
  while (!finished) {
    if (std::optional<Event> event = handle_signals()) return *event;
    if (std::optional<Event> event = decoded_event()) return *event;
    // The input at its end or failing is a hangup, which often comes with its SIGHUP.
    if (!input.wait(signals.wake_fd())) {
      const int pending = signals.take().quit;
      return finish(pending != 0 ? pending : SIGHUP);
    }
  }
  return Event::quit();
}

std::optional<Event> TerminalBackend::State::poll_event() {
  if (finished) return Event::quit();
  if (std::optional<Event> event = handle_signals()) return event;
  if (std::optional<Event> event = decoded_event()) return event;
  if (!input.poll_now()) {
    const int pending = signals.take().quit;
    return finish(pending != 0 ? pending : SIGHUP);
  }
  return decoded_event();
}

Event TerminalBackend::State::finish(int signal_number) {
  finished = true;
  quit_signal = signal_number;
  return Event::quit();
}

std::optional<Event> TerminalBackend::State::handle_signals() {
  const PendingSignals pending = signals.take();
  if (pending.quit != 0) return finish(pending.quit);
  if (pending.suspend) {
    suspend();
    // What came while stopped: the SIGCONT of this resumption, and maybe a SIGTERM.
    const PendingSignals while_stopped = signals.take();
    if (while_stopped.quit != 0) return finish(while_stopped.quit);
    return Event::resize();
  }
  if (pending.resumed || pending.resized) {
    follow_terminal_size();
    return Event::resize();
  }
  return std::nullopt;
}

// Decoded events in order; mouse events move onto the virtual screen, or go when they miss it.
// While the notice hides the window, keys go too (with a beep, pasted text without one): they
// would act on what nobody sees.
std::optional<Event> TerminalBackend::State::decoded_event() {
  for (int refused = input.take_refused(); refused > 0; --refused) ring();
  while (std::optional<Event> event = input.take()) {
    if (event->type == Event::Type::kKey && display.notice_shown()) {
      if ((event->modifiers & kPasted) == 0) ring();
      continue;
    }
    if (event->type != Event::Type::kMouse) return event;
    const TerminalLayout& layout = display.layout();
    if (!layout.fits) continue;
    if (std::optional<Event> shown = on_virtual_screen(*event, layout.top, layout.left, layout.rows, layout.columns)) {
      return shown;
    }
  }
  return std::nullopt;
}

void TerminalBackend::State::follow_terminal_size() { display.resize(terminal_size(display.description())); }

// SIGTSTP or the suspend key: the terminal goes back to its normal mode while the process is
// stopped, and is taken over again, at its possibly new size, when the process continues.
void TerminalBackend::State::suspend() {
  const TerminalSignals::Output output(signals);
  give_back();
  signals.stop_process();
  take_over();
  follow_terminal_size();
}

void TerminalBackend::State::ring() {
  const TerminalSignals::Output output(signals);
  write_all(display.description().bell);
  ++beeps;
}

AlternateScreenCodes TerminalBackend::alternate_screen_codes() {
  const TerminalDescription& description = terminal_description(STDOUT_FILENO);
  return {description.screen_on, description.screen_off};
}

void TerminalBackend::check_usable() {
  check_standard_streams();
  terminal_description(STDOUT_FILENO);
}

std::unique_ptr<TerminalBackend> TerminalBackend::open(bool on_alternate_screen) {
  check_standard_streams();
  if (g_backend_open) throw TerminalUnavailable("korvex: the terminal is already in use");
  const termios mode = saved_terminal_mode();
  const TerminalDescription& description = terminal_description(STDOUT_FILENO);
  auto state = std::make_unique<State>(mode, description, environment_names_utf8());
  {
    const TerminalSignals::Output output(state->signals);
    state->take_over(on_alternate_screen);
  }
  g_backend_open = true;
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(state)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalBackend::~TerminalBackend() {
  state_.reset();
  g_backend_open = false;
}

void TerminalBackend::present(const Screen& screen, const std::optional<Cursor>& cursor) {
  state_->present(screen, cursor);
}

Event TerminalBackend::next_event() { return state_->next_event(); }

std::optional<Event> TerminalBackend::poll_event() { return state_->poll_event(); }

void TerminalBackend::beep() { state_->ring(); }

void TerminalBackend::suspend() { state_->suspend(); }

int TerminalBackend::quit_signal() const { return state_->quit_signal; }

int TerminalBackend::beep_count() const { return state_->beeps; }

}  // namespace forms
