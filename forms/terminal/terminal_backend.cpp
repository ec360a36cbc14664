#include "forms/terminal/terminal_backend.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "forms/terminal/key_decoder.h"
#include "forms/terminal/terminal_cells.h"
#include "forms/terminal/terminal_description.h"
#include "forms/terminal/terminal_input.h"
#include "forms/terminal/terminal_keys.h"
#include "forms/terminal/terminal_layout.h"
#include "forms/terminal/terminal_locale.h"
#include "forms/terminal/terminal_modes.h"
#include "forms/terminal/terminal_output.h"
#include "forms/terminal/terminal_signals.h"

namespace forms {
namespace {

// Bracketed paste: the terminal wraps pasted text in these, so that it arrives as text
// instead of as keys (a pasted Tab and blank would otherwise move to a button and press it).
constexpr std::string_view kPasteOn = "\033[?2004h";
constexpr std::string_view kPasteOff = "\033[?2004l";

// What gives the terminal back: attributes off, paste and mouse reporting off, the cursor
// shown, the normal screen and keypad back.
std::string leaving_sequence(const TerminalControls& controls) {
  std::string bytes = controls.reset;
  bytes += kPasteOff;
  bytes += controls.mouse_off;
  return bytes + controls.leave;
}

// What a signal handler writes: the same, after cancelling any sequence the signal cut short.
std::string restore_sequence(const TerminalControls& controls) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
  std::string bytes = "\030";
  return bytes += leaving_sequence(controls);
}

// The strings the terminal description gives for the keys the program uses.
std::vector<KeySequence> look_up_key_sequences() {
  std::vector<KeySequence> keys;
  for (const KeyCapability& capability : key_capabilities()) {
    std::string sequence = terminal_string(capability.name);
    if (!sequence.empty()) keys.push_back({std::move(sequence), capability.key, capability.modifiers});
  }
  return keys;
}

void check_standard_streams() {
  if (!isatty(STDIN_FILENO)) throw TerminalUnavailable("korvex: standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) throw TerminalUnavailable("korvex: standard output is not a terminal");
}

termios saved_terminal_mode() {
  termios mode{};
  if (tcgetattr(STDOUT_FILENO, &mode) != 0) throw TerminalUnavailable("korvex: cannot read the terminal's settings");
  return mode;
}

struct TerminalSize {
  int rows;
  int columns;
};

int positive_number_in(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// The terminal's size as its driver reports it; else as LINES and COLUMNS say; else as its
// description says; else 80 x 24.
TerminalSize terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  const int rows = positive_number_in("LINES");
  const int columns = positive_number_in("COLUMNS");
  const int described_rows = terminal_number("lines");
  const int described_columns = terminal_number("cols");
  return {rows > 0 ? rows : described_rows > 0 ? described_rows : 24,
          columns > 0 ? columns : described_columns > 0 ? described_columns : 80};
}

// Colours come straight from the terminal's entry: the output sets them itself.
ColourMode colour_mode() {
  if (terminal_string("setaf").empty() || terminal_string("setab").empty()) return ColourMode::kNone;
  return colour_mode_for(true, terminal_number("colors"), terminal_number("pairs"));
}

TerminalCodes terminal_codes() {
  TerminalCodes codes;
  codes.reset = terminal_string("sgr0");
  codes.bold = terminal_string("bold");
  codes.reverse = terminal_string("rev");
  const std::string setaf = terminal_string("setaf");
  const std::string setab = terminal_string("setab");
  codes.fore = [setaf](int colour) { return filled_terminal_string(setaf, colour); };
  codes.back = [setab](int colour) { return filled_terminal_string(setab, colour); };
  // The moves of nearly every terminal are ECMA-48's own, written here without the
  // description's interpreter.
  const std::string cup = terminal_string("cup");
  if (cup == "\033[%i%p1%d;%p2%dH") {
    codes.move = [](int row, int column) {
      return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
  } else {
    codes.move = [cup](int row, int column) { return filled_terminal_string(cup, row, column); };
  }
  const std::string hpa = terminal_string("hpa");
  if (hpa == "\033[%i%p1%dG") {
    codes.move_in_row = [](int column) { return "\033[" + std::to_string(column + 1) + "G"; };
  } else if (!hpa.empty()) {
    codes.move_in_row = [hpa](int column) { return filled_terminal_string(hpa, column); };
  }
  return codes;
}

// Writes all of it, going on after interruptions; a terminal that fails is left alone (its
// end shows as end of input).
void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool g_backend_open = false;

}  // namespace

// The terminal while the backend holds it: the drawing side (what the terminal shows, the
// layout, the cursor), the input and the signals.
struct TerminalBackend::State {
  termios shell_mode;
  TerminalControls controls;
  bool utf8;
  ColourMode colours;
  TerminalSignals signals;
  TerminalInput input;
  TerminalOutput writer;

  TerminalSize size;
  std::optional<Screen> front;  // what the terminal shows of the virtual screen
  TerminalLayout layout;
  bool full_redraw = true;
  bool notice_shown = false;  // the last present showed the notice instead of the screen
  int cursor_shape = -1;  // the cursor shape last sent
  bool finished = false;
  int quit_signal = 0;
  int beeps = 0;

  State(const termios& mode, TerminalSize terminal, bool utf8_locale)
      : shell_mode(mode),
        controls(terminal_controls()),
        utf8(utf8_locale),
        colours(colour_mode()),
        signals(STDOUT_FILENO, mode, restore_sequence(controls)),
        input(STDIN_FILENO, KeyDecoder(look_up_key_sequences(), utf8)),
        writer(terminal_codes(), colours, utf8),
        size(terminal) {}

  ~State() {
    const TerminalSignals::Output output(signals);
    give_back();
  }

  void take_over(bool on_alternate_screen = false);
  void give_back();
  void present(const Screen& virtual_screen, const std::optional<Cursor>& cursor);
  void start_over(std::string& out, const TerminalLayout& new_layout);
  void clear_terminal(std::string& out) const;
  void draw_notice(std::string& out);
  std::optional<Cursor> shown_cursor(const std::optional<Cursor>& cursor) const;
  void set_cursor_shape(std::string& out, int shape);

  Event next_event();
  std::optional<Event> poll_event();
  Event finish(int signal_number);
  std::optional<Event> handle_signals();
  std::optional<Event> decoded_event();
  void follow_terminal_size();
  void suspend();
  void ring();
};

// The tty in the window's mode, then the terminal's own modes: alternate screen (unless it
// is shown already), keypad keys, cursor hidden, mouse and paste reporting on.
void TerminalBackend::State::take_over(bool on_alternate_screen) {
  const termios mode = window_mode(shell_mode);
  tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
  std::string bytes = on_alternate_screen ? std::string() : controls.screen_on;
  bytes += controls.enter;
  bytes += controls.mouse_on;
  bytes += kPasteOn;
  write_all(bytes);
  cursor_shape = 0;
  full_redraw = true;
  writer.forget();
}

// The cursor first goes to the bottom row, where the shell goes on on a terminal without an
// alternate screen. Once a signal or a hangup ends the program, a terminal that does not read
// gets what it takes at once and no more.
void TerminalBackend::State::give_back() {
  const std::string bytes =
      filled_terminal_string(terminal_string("cup"), size.rows - 1, 0) + leaving_sequence(controls);
  if (quit_signal != 0) {
    signals.write_without_waiting(bytes);
  } else {
    write_all(bytes);
  }
  tcsetattr(STDOUT_FILENO, TCSANOW, &shell_mode);
}

// The cells are sent by our own output, which knows what the terminal shows and sends only
// what changed; a present is one write.
void TerminalBackend::State::present(const Screen& virtual_screen, const std::optional<Cursor>& cursor) {
  const TerminalSignals::Output output(signals);
  const TerminalLayout new_layout = layout_for(size.rows, size.columns, virtual_screen.rows(), virtual_screen.columns());
  const bool same_shape = front && front->rows() == virtual_screen.rows() && front->columns() == virtual_screen.columns();
  std::string out;
  if (full_redraw || new_layout != layout || !same_shape) {
    start_over(out, new_layout);
    if (!layout.fits) draw_notice(out);
  }
  notice_shown = !layout.fits;
  if (layout.fits) {
    const std::optional<Cursor> caret = shown_cursor(cursor);
    out += writer.update(front ? &*front : nullptr, virtual_screen, layout.top, layout.left, layout.rows,
                         layout.columns, caret);
    front = virtual_screen;
    set_cursor_shape(out, !caret ? 0 : caret->overwrite ? 2 : 1);
  }
  write_all(out);
}

// After a resize or a return from suspension the terminal's contents are unknown: the whole
// terminal is cleared, and every cell is sent again.
void TerminalBackend::State::start_over(std::string& out, const TerminalLayout& new_layout) {
  layout = new_layout;
  front.reset();
  full_redraw = false;
  clear_terminal(out);
  writer.forget();
}

void TerminalBackend::State::clear_terminal(std::string& out) const {
  out += controls.reset;
  if (!controls.clear.empty()) {
    out += controls.clear;
    return;
  }
  const std::string cup = terminal_string("cup");
  for (int row = 0; row < size.rows; ++row) {
    out += filled_terminal_string(cup, row, 0);
    out.append(static_cast<std::size_t>(size.columns - (row == size.rows - 1 ? 1 : 0)), ' ');
  }
}

// The notice in rows that fit the terminal's width, each row centred, the rows together in
// the middle.
void TerminalBackend::State::draw_notice(std::string& out) {
  const std::vector<std::string> lines = too_small_notice_rows(size.columns);
  const int shown = std::min(static_cast<int>(lines.size()), size.rows);
  const int top = (size.rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    const int length = std::min(static_cast<int>(line.size()), size.columns);
    out += filled_terminal_string(terminal_string("cup"), top + i, (size.columns - length) / 2);
    out.append(line, 0, static_cast<std::size_t>(length));
  }
  writer.forget();
  set_cursor_shape(out, 0);
}

std::optional<Cursor> TerminalBackend::State::shown_cursor(const std::optional<Cursor>& cursor) const {
  const bool shown = cursor && cursor->row >= 0 && cursor->row < layout.rows && cursor->column >= 0 &&
                     cursor->column < layout.columns;
  return shown ? cursor : std::nullopt;
}

void TerminalBackend::State::set_cursor_shape(std::string& out, int shape) {
  if (shape == cursor_shape) return;
  out += controls.cursor_shape[shape];
  cursor_shape = shape;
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
    if (event->type == Event::Type::kKey && notice_shown) {
      if ((event->modifiers & kPasted) == 0) ring();
      continue;
    }
    if (event->type != Event::Type::kMouse) return event;
    if (!layout.fits) continue;
    if (std::optional<Event> shown = on_virtual_screen(*event, layout.top, layout.left, layout.rows, layout.columns)) {
      return shown;
    }
  }
  return std::nullopt;
}

void TerminalBackend::State::follow_terminal_size() {
  size = terminal_size();
  full_redraw = true;
}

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
  write_all(controls.bell);
  ++beeps;
}

AlternateScreenCodes TerminalBackend::alternate_screen_codes() {
  check_terminal_description(STDOUT_FILENO);
  const TerminalControls controls = terminal_controls();
  return {controls.screen_on, controls.screen_off};
}

void TerminalBackend::check_usable() {
  check_standard_streams();
  check_terminal_description(STDOUT_FILENO);
}

std::unique_ptr<TerminalBackend> TerminalBackend::open(bool on_alternate_screen) {
  check_standard_streams();
  if (g_backend_open) throw TerminalUnavailable("korvex: the terminal is already in use");
  const termios mode = saved_terminal_mode();
  check_terminal_description(STDOUT_FILENO);
  auto state = std::make_unique<State>(mode, terminal_size(), environment_names_utf8());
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
