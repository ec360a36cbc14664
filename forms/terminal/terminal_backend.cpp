#include "forms/terminal/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/terminal/key_decoder.h"
#include "forms/terminal/terminal_cells.h"
#include "forms/terminal/terminal_description.h"
#include "forms/terminal/terminal_input.h"
#include "forms/terminal/terminal_keys.h"
#include "forms/terminal/terminal_layout.h"
#include "forms/terminal/terminal_output.h"
#include "forms/terminal/terminal_signals.h"

namespace forms {
namespace {

constexpr mmask_t kMouseReports = BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED;

// Bracketed paste: the terminal wraps pasted text in these, so that it arrives as text
// instead of as keys (a pasted Tab and blank would otherwise move to a button and press it).
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";

bool have_string(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string string_of(const char* capability) { return have_string(capability) ? tigetstr(capability) : ""; }

// What a signal handler writes to give the terminal back: any sequence cut short by the
// signal cancelled, attributes off, cursor shown, keypad, paste and mouse reporting off, the
// normal screen back.
std::string restore_sequence(bool mouse_on) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
  std::string bytes = "\030";
  bytes += string_of("sgr0");
  bytes += string_of("cnorm");
  bytes += string_of("rmkx");
  bytes += kPasteOff;
  if (mouse_on) bytes += "\033[?1006l\033[?1000l";
  return bytes + string_of("rmcup");
}

// The strings the terminal description gives for the keys the program uses.
std::vector<KeySequence> look_up_key_sequences() {
  std::vector<KeySequence> keys;
  for (const KeyCapability& capability : key_capabilities()) {
    if (have_string(capability.name)) keys.push_back({tigetstr(capability.name), capability.key, capability.modifiers});
  }
  return keys;
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

void check_standard_streams() {
  if (!isatty(STDIN_FILENO)) throw TerminalUnavailable("korvex: standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) throw TerminalUnavailable("korvex: standard output is not a terminal");
}

// Ctrl+S and Ctrl+Q are keys while the window is shown: with flow control on, Ctrl+S would
// stop the output, and the program with it, until Ctrl+Q.
void stop_flow_control() {
  termios mode{};
  if (tcgetattr(STDOUT_FILENO, &mode) != 0) return;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ISTRIP);
  tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
  def_prog_mode();  // kept when the terminal is taken over again after Ctrl+Z
}

termios saved_terminal_mode() {
  termios mode{};
  if (tcgetattr(STDOUT_FILENO, &mode) != 0) throw TerminalUnavailable("korvex: cannot read the terminal's settings");
  return mode;
}

// The terminal library, with the terminal switched to full-screen use; undone by endwin.
SCREEN* start_curses() {
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) unknown_terminal_type();
  if (!have_string("cup")) {
    endwin();
    delscreen(screen);
    throw TerminalUnavailable("korvex: the terminal cannot place the cursor");
  }
  // The input is read and decoded here, not by the library: keypad only switches the
  // terminal's keys to the strings its description names.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  typeahead(-1);
  leaveok(stdscr, FALSE);
  curs_set(0);
  stop_flow_control();
  return screen;
}

// Colours come straight from the terminal's entry: the output sets them itself, so the
// library's colour pairs are never set up.
ColourMode colour_mode() {
  if (!has_colors() || !have_string("setaf") || !have_string("setab")) return ColourMode::kNone;
  return colour_mode_for(true, tigetnum("colors"), tigetnum("pairs"));
}

// A filled-in control string without its padding marks ("$<5>"): the terminals this runs
// on need no delays.
std::string instance(const char* filled) {
  std::string out;
  if (filled == nullptr) return out;
  for (const char* c = filled; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    out.push_back(*c);
  }
  return out;
}

TerminalCodes terminal_codes() {
  TerminalCodes codes;
  codes.reset = instance(string_of("sgr0").c_str());
  codes.bold = instance(string_of("bold").c_str());
  codes.reverse = instance(string_of("rev").c_str());
  const std::string setaf = string_of("setaf");
  const std::string setab = string_of("setab");
  for (int colour = 0; colour < 16; ++colour) {
    const auto index = static_cast<std::size_t>(colour);
    if (!setaf.empty()) codes.fore[index] = instance(tiparm(setaf.c_str(), colour));
    if (!setab.empty()) codes.back[index] = instance(tiparm(setab.c_str(), colour));
  }
  // Moves are filled in once per place and kept: filling in a control string costs more than
  // the rest of sending a cell.
  const std::string cup = string_of("cup");
  codes.move = [cup, made = std::unordered_map<int, std::string>()](int row, int column) mutable {
    std::string& move = made[row * 65536 + column];
    if (move.empty()) move = instance(tiparm(cup.c_str(), row, column));
    return move;
  };
  const std::string hpa = string_of("hpa");
  if (!hpa.empty()) {
    codes.move_in_row = [hpa, made = std::unordered_map<int, std::string>()](int column) mutable {
      std::string& move = made[column];
      if (move.empty()) move = instance(tiparm(hpa.c_str(), column));
      return move;
    };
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

bool start_mouse() {
  mouseinterval(0);  // presses come at once; double clicks are timed here
  return mousemask(kMouseReports, nullptr) != 0;
}

void set_bracketed_paste(bool on) {
  std::fputs(on ? kPasteOn : kPasteOff, stdout);
  std::fflush(stdout);
}

bool g_backend_open = false;

// What the terminal's start-up found, in the order it was found.
struct StartedTerminal {
  SCREEN* screen;
  bool utf8;
  ColourMode colours;
  bool mouse_on;
  std::vector<KeySequence> keys;
};

StartedTerminal start_terminal() {
  SCREEN* screen = start_curses();
  try {
    const bool utf8 = locale_is_utf8();
    const ColourMode colours = colour_mode();
    const bool mouse_on = start_mouse();
    return {screen, utf8, colours, mouse_on, look_up_key_sequences()};
  } catch (...) {
    endwin();
    delscreen(screen);
    throw;
  }
}

}  // namespace

// The terminal while the backend holds it: the drawing side (what the terminal shows, the
// layout, the cursor), the input and the signals.
struct TerminalBackend::State {
  SCREEN* screen;
  bool utf8;
  ColourMode colours;
  bool mouse_on;
  TerminalSignals signals;
  TerminalInput input;
  TerminalOutput writer;

  std::optional<Screen> front;  // what the terminal shows of the virtual screen
  TerminalLayout layout;
  bool full_redraw = true;
  int cursor_shape = -1;  // the last curs_set value
  bool finished = false;
  int quit_signal = 0;
  int beeps = 0;

  State(const termios& mode, StartedTerminal started)
      : screen(started.screen),
        utf8(started.utf8),
        colours(started.colours),
        mouse_on(started.mouse_on),
        signals(STDOUT_FILENO, mode, restore_sequence(mouse_on)),
        input(STDIN_FILENO, KeyDecoder(std::move(started.keys), utf8)),
        writer(terminal_codes(), colours, utf8) {}

  ~State() {
    const TerminalSignals::Output output(signals);
    reset_attributes();
    set_bracketed_paste(false);
    curs_set(1);
    if (mouse_on) mousemask(0, nullptr);
    endwin();
    delscreen(screen);
  }

  void present(const Screen& virtual_screen, const std::optional<Cursor>& cursor);
  void start_over(const TerminalLayout& new_layout);
  void draw_notice();
  std::optional<Cursor> shown_cursor(const std::optional<Cursor>& cursor) const;
  void reset_attributes();
  void set_cursor_shape(int shape);

  Event next_event();
  std::optional<Event> poll_event();
  Event finish(int signal_number);
  std::optional<Event> handle_signals();
  std::optional<Event> decoded_event();
  void follow_terminal_size();
  void suspend();
  void ring();
};

// The library keeps the terminal's modes and clears it; the cells are sent by our own
// output, which knows what the terminal shows and sends only what changed, in one write.
void TerminalBackend::State::present(const Screen& virtual_screen, const std::optional<Cursor>& cursor) {
  const TerminalSignals::Output output(signals);
  const TerminalLayout new_layout = layout_for(LINES, COLS, virtual_screen.rows(), virtual_screen.columns());
  const bool same_shape = front && front->rows() == virtual_screen.rows() && front->columns() == virtual_screen.columns();
  if (full_redraw || new_layout != layout || !same_shape) start_over(new_layout);
  if (!layout.fits) {
    draw_notice();
    wnoutrefresh(stdscr);
    doupdate();
    writer.forget();
    return;
  }
  const std::optional<Cursor> caret = shown_cursor(cursor);
  write_all(writer.update(front ? &*front : nullptr, virtual_screen, layout.top, layout.left, layout.rows,
                          layout.columns, caret));
  front = virtual_screen;
  set_cursor_shape(!caret ? 0 : caret->overwrite ? 2 : 1);
}

// After a resize or a return from suspension the terminal's contents are unknown: the
// library clears the whole terminal, and every cell is sent again.
void TerminalBackend::State::start_over(const TerminalLayout& new_layout) {
  layout = new_layout;
  front.reset();
  werase(stdscr);
  clearok(curscr, TRUE);
  full_redraw = false;
  reset_attributes();
  wnoutrefresh(stdscr);
  doupdate();
  writer.forget();
}

void TerminalBackend::State::draw_notice() {
  const int length = std::min(static_cast<int>(kTooSmallNotice.size()), COLS);
  const int row = LINES / 2;
  const int column = (COLS - length) / 2;
  mvwaddnstr(stdscr, row, column, kTooSmallNotice.data(), length);
  set_cursor_shape(0);
}

std::optional<Cursor> TerminalBackend::State::shown_cursor(const std::optional<Cursor>& cursor) const {
  const bool shown = cursor && cursor->row >= 0 && cursor->row < layout.rows && cursor->column >= 0 &&
                     cursor->column < layout.columns;
  return shown ? cursor : std::nullopt;
}

// The library believes the attributes are off; the output may have left colours on.
void TerminalBackend::State::reset_attributes() {
  write_all(instance(string_of("sgr0").c_str()));
  writer.forget();
}

void TerminalBackend::State::set_cursor_shape(int shape) {
  if (shape == cursor_shape) return;
  curs_set(shape);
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
std::optional<Event> TerminalBackend::State::decoded_event() {
  for (int refused = input.take_refused(); refused > 0; --refused) ring();
  while (std::optional<Event> event = input.take()) {
    if (event->type != Event::Type::kMouse) return event;
    if (!layout.fits) continue;
    if (std::optional<Event> shown = on_virtual_screen(*event, layout.top, layout.left, layout.rows, layout.columns)) {
      return shown;
    }
  }
  return std::nullopt;
}

void TerminalBackend::State::follow_terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  full_redraw = true;
}

// Ctrl+Z: the terminal goes back to its normal mode while the process is stopped, and is
// taken over again, at its possibly new size, when the process continues.
void TerminalBackend::State::suspend() {
  const TerminalSignals::Output output(signals);
  reset_attributes();
  set_cursor_shape(1);
  set_bracketed_paste(false);
  endwin();
  signals.stop_process();
  set_bracketed_paste(true);
  cursor_shape = -1;
  follow_terminal_size();
  doupdate();
}

void TerminalBackend::State::ring() {
  const TerminalSignals::Output output(signals);
  ::beep();
  ++beeps;
}

void TerminalBackend::check_usable() {
  check_standard_streams();
  check_terminal_description(STDOUT_FILENO);
}

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  check_standard_streams();
  if (g_backend_open) throw TerminalUnavailable("korvex: the terminal is already in use");
  const termios mode = saved_terminal_mode();
  std::setlocale(LC_CTYPE, "");
  StartedTerminal started = start_terminal();
  SCREEN* const screen = started.screen;
  std::unique_ptr<State> state;
  try {
    state = std::make_unique<State>(mode, std::move(started));
  } catch (...) {
    endwin();
    delscreen(screen);
    throw;
  }
  {
    const TerminalSignals::Output output(state->signals);
    set_bracketed_paste(true);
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

int TerminalBackend::quit_signal() const { return state_->quit_signal; }

int TerminalBackend::beep_count() const { return state_->beeps; }

}  // namespace forms
