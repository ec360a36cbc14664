#include "forms/terminal/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/terminal/terminal_cells.h"
#include "forms/terminal/terminal_keys.h"
#include "forms/terminal/terminal_layout.h"
#include "forms/terminal/terminal_signals.h"

namespace forms {
namespace {

constexpr int kEscapeDelayMs = 25;
constexpr mmask_t kMouseReports = BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED;

// Bracketed paste: the terminal wraps pasted text in these, so that it arrives as text
// instead of as keys (a pasted Tab and blank would otherwise move to a button and press it).
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";
constexpr int kPasteStart = KEY_MAX + 1;
constexpr int kPasteEnd = KEY_MAX + 2;

bool have_string(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string string_of(const char* capability) { return have_string(capability) ? tigetstr(capability) : ""; }

// What a crash handler writes to give the terminal back: attributes off, cursor shown,
// keypad and mouse reporting off, the normal screen back.
std::string restore_sequence(bool mouse_on) {
  std::string bytes = string_of("sgr0") + string_of("cnorm") + string_of("rmkx") + kPasteOff;
  if (mouse_on) bytes += "\033[?1006l\033[?1000l";
  return bytes + string_of("rmcup");
}

std::vector<ExtendedKey> look_up_extended_keys() {
  std::vector<ExtendedKey> keys;
  for (const ExtendedKeyName& name : extended_key_names()) {
    if (!have_string(name.name)) continue;
    const int code = key_defined(tigetstr(name.name));
    if (code > 0) keys.push_back({code, name.key, name.modifiers});
  }
  return keys;
}

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

void check_standard_streams() {
  if (!isatty(STDIN_FILENO)) throw TerminalUnavailable("korvex: standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) throw TerminalUnavailable("korvex: standard output is not a terminal");
}

termios saved_terminal_mode() {
  termios mode{};
  if (tcgetattr(STDOUT_FILENO, &mode) != 0) throw TerminalUnavailable("korvex: cannot read the terminal's settings");
  return mode;
}

// The terminal library, with the terminal switched to full-screen use; undone by endwin.
SCREEN* start_curses() {
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* type = std::getenv("TERM");
    throw TerminalUnavailable(std::string("korvex: unknown terminal type \"") + (type ? type : "") + "\"");
  }
  if (!have_string("cup")) {
    endwin();
    delscreen(screen);
    throw TerminalUnavailable("korvex: the terminal cannot place the cursor");
  }
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  curs_set(0);
  return screen;
}

ColourMode start_colours() {
  if (!has_colors()) return ColourMode::kNone;
  start_color();
  const ColourMode mode = colour_mode_for(true, COLORS, COLOR_PAIRS);
  for (const ColourPair& pair : colour_pairs(mode)) init_pair(pair.pair, pair.fore, pair.back);
  return mode;
}

bool start_mouse() {
  mouseinterval(0);  // presses come at once; double clicks are timed here
  return mousemask(kMouseReports, nullptr) != 0;
}

void set_bracketed_paste(bool on) {
  std::fputs(on ? kPasteOn : kPasteOff, stdout);
  std::fflush(stdout);
}

void start_paste() {
  define_key("\033[200~", kPasteStart);
  define_key("\033[201~", kPasteEnd);
  set_bracketed_paste(true);
}

bool g_backend_open = false;

}  // namespace

struct TerminalBackend::State {
  SCREEN* screen;
  bool utf8;
  ColourMode colours;
  bool mouse_on;
  std::vector<ExtendedKey> extended_keys;
  TerminalSignals signals;

  std::optional<Screen> front;  // what the terminal shows of the virtual screen
  TerminalLayout layout;
  bool full_redraw = true;
  int cursor_shape = -1;  // the last curs_set value
  std::optional<RawKey> pending_key;  // read while looking for an Alt letter, not yet used
  bool pasting = false;                // between the marks of a bracketed paste
  ClickTracker clicks;
  bool finished = false;
  int quit_signal = 0;
  int beeps = 0;

  State(const termios& mode, SCREEN* curses)
      : screen(curses),
        utf8(locale_is_utf8()),
        colours(start_colours()),
        mouse_on(start_mouse()),
        extended_keys(look_up_extended_keys()),
        signals(STDOUT_FILENO, mode, restore_sequence(mouse_on)) {
    start_paste();
  }

  ~State() {
    set_bracketed_paste(false);
    curs_set(1);
    if (mouse_on) mousemask(0, nullptr);
    endwin();
    delscreen(screen);
  }

  void present(const Screen& virtual_screen, const std::optional<Cursor>& cursor);
  void start_over(const TerminalLayout& new_layout);
  void draw_notice();
  void draw_cell(int row, int column, const Cell& cell);
  void place_cursor(const std::optional<Cursor>& cursor);
  void set_cursor_shape(int shape);

  Event next_event();
  std::optional<Event> poll_event();
  Event finish(int signal_number);
  std::optional<Event> handle_signals();
  std::optional<Event> read_input();
  bool take_key(RawKey& key);
  std::optional<Event> event_for(RawKey key);
  std::optional<Event> mouse_event();
  std::optional<Event> pasted_character(RawKey key);
  bool wait_for_input();
  void follow_terminal_size();
  void suspend();
  void ring();
};

void TerminalBackend::State::present(const Screen& virtual_screen, const std::optional<Cursor>& cursor) {
  const TerminalLayout new_layout = layout_for(LINES, COLS, virtual_screen.rows(), virtual_screen.columns());
  const bool same_shape = front && front->rows() == virtual_screen.rows() && front->columns() == virtual_screen.columns();
  if (full_redraw || new_layout != layout || !same_shape) start_over(new_layout);
  if (!layout.fits) {
    draw_notice();
  } else {
    for (int row = 0; row < layout.rows; ++row) {
      for (int column = 0; column < layout.columns; ++column) {
        const Cell& cell = virtual_screen.at(row, column);
        if (!front || front->at(row, column) != cell) draw_cell(row, column, cell);
      }
    }
    front = virtual_screen;
    place_cursor(cursor);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// After a resize or a return from suspension the terminal's contents are unknown: blank
// everything outside the virtual screen and send every cell again.
void TerminalBackend::State::start_over(const TerminalLayout& new_layout) {
  layout = new_layout;
  front.reset();
  werase(stdscr);
  if (full_redraw) clearok(curscr, TRUE);
  full_redraw = false;
}

void TerminalBackend::State::draw_notice() {
  const int length = std::min(static_cast<int>(kTooSmallNotice.size()), COLS);
  const int row = LINES / 2;
  const int column = (COLS - length) / 2;
  mvwaddnstr(stdscr, row, column, kTooSmallNotice.data(), length);
  set_cursor_shape(0);
}

void TerminalBackend::State::draw_cell(int row, int column, const Cell& cell) {
  const CellStyle style = style_of(cell.fore, cell.back, colours);
  const attr_t attributes = (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
  const wchar_t text[2] = {static_cast<wchar_t>(shown_glyph(cell.byte, utf8)), L'\0'};
  cchar_t drawn;
  setcchar(&drawn, text, attributes, style.pair, nullptr);
  mvwadd_wch(stdscr, layout.top + row, layout.left + column, &drawn);
}

void TerminalBackend::State::place_cursor(const std::optional<Cursor>& cursor) {
  const bool shown = cursor && cursor->row >= 0 && cursor->row < layout.rows && cursor->column >= 0 &&
                     cursor->column < layout.columns;
  if (!shown) {
    set_cursor_shape(0);
    return;
  }
  wmove(stdscr, layout.top + cursor->row, layout.left + cursor->column);
  set_cursor_shape(cursor->overwrite ? 2 : 1);
}

void TerminalBackend::State::set_cursor_shape(int shape) {
  if (shape == cursor_shape) return;
  curs_set(shape);
  cursor_shape = shape;
}

Event TerminalBackend::State::next_event() {
  while (!finished) {
    if (std::optional<Event> event = handle_signals()) return *event;
    if (std::optional<Event> event = read_input()) return *event;
    // A hangup often comes with its SIGHUP.
    if (!wait_for_input()) return finish(signals.take().quit);
  }
  return Event::quit();
}

std::optional<Event> TerminalBackend::State::poll_event() {
  if (finished) return Event::quit();
  if (std::optional<Event> event = handle_signals()) return event;
  return read_input();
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

// Keys already read by the library come first: it may hold several from one read.
std::optional<Event> TerminalBackend::State::read_input() {
  RawKey key;
  while (take_key(key)) {
    if (std::optional<Event> event = event_for(key)) return event;
  }
  return std::nullopt;
}

bool TerminalBackend::State::take_key(RawKey& key) {
  if (pending_key) {
    key = *pending_key;
    pending_key.reset();
    return true;
  }
  wint_t code = 0;
  const int status = wget_wch(stdscr, &code);
  if (status == ERR) return false;
  key = {status == KEY_CODE_YES, static_cast<int>(code)};
  return true;
}

std::optional<Event> TerminalBackend::State::event_for(RawKey key) {
  if (key.function_key && key.code == KEY_MOUSE) return mouse_event();
  if (key.function_key && key.code == KEY_RESIZE) {
    follow_terminal_size();
    return Event::resize();
  }
  if (key.function_key && (key.code == kPasteStart || key.code == kPasteEnd)) {
    pasting = key.code == kPasteStart;
    return std::nullopt;
  }
  if (pasting) return pasted_character(key);
  if (!key.function_key && key.code == 27) {
    // The library waits the escape delay before it hands over a lone Esc, so a letter that
    // came with it is already there.
    RawKey follower;
    if (take_key(follower)) {
      if (std::optional<Event> alt = alt_of(follower)) return alt;
      pending_key = follower;
    }
  }
  const KeyTranslation translation = translate_key(key, extended_keys);
  if (translation.outcome == KeyTranslation::Outcome::kRefused) ring();
  if (translation.outcome != KeyTranslation::Outcome::kEvent) return std::nullopt;
  return translation.event;
}

std::optional<Event> TerminalBackend::State::pasted_character(RawKey key) {
  const std::optional<Event> event = translate_pasted(key);
  if (!event && !key.function_key) ring();  // a character code page 850 lacks
  return event;
}

std::optional<Event> TerminalBackend::State::mouse_event() {
  MEVENT report{};
  if (getmouse(&report) != OK || !layout.fits) return std::nullopt;
  const RawMouse mouse{report.y, report.x, report.bstate};
  return translate_mouse(mouse, layout.top, layout.left, layout.rows, layout.columns, clicks, now_ms());
}

// Sleeps until input or a signal. False when standard input is gone: hung up, failing, or
// readable with nothing to read (end of file).
bool TerminalBackend::State::wait_for_input() {
  std::array<pollfd, 2> watched = {pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{signals.wake_fd(), POLLIN, 0}};
  if (poll(watched.data(), watched.size(), -1) < 0) return errno == EINTR;
  const short input = watched[0].revents;
  if (input & (POLLHUP | POLLERR | POLLNVAL)) return false;
  if (input & POLLIN) {
    int available = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &available) != 0 || available == 0) return false;
  }
  return true;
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
  ::beep();
  ++beeps;
}

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  check_standard_streams();
  if (g_backend_open) throw TerminalUnavailable("korvex: the terminal is already in use");
  const termios mode = saved_terminal_mode();
  std::setlocale(LC_CTYPE, "");
  SCREEN* curses = start_curses();
  std::unique_ptr<State> state;
  try {
    state = std::make_unique<State>(mode, curses);
  } catch (...) {
    endwin();
    delscreen(curses);
    throw;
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
