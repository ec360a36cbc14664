// What a user pays for a page and for a typed key: the real handlers and the real terminal
// backend (key decoding, the output and its write) on a pseudo-terminal of 80 x 25, with the
// bytes written to the terminal per key as a counter.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/korvex_form.h"
#include "forms/controls/app.h"
#include "forms/terminal/terminal_backend.h"
#include "startup/command_line_load.h"
#include "startup/mainline.h"
#include "tests/bench/scratch_file.h"

namespace {

// An environment variable set for the lifetime of the object, then put back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A pseudo-terminal of 80 x 25 standing in for standard input and output while the object
// lives; a thread reads what the program writes to it, as a terminal would, and counts it.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    const winsize size{25, 80, 0, 0};
    ::ioctl(slave, TIOCSWINSZ, &size);
    std::fflush(stdout);
    saved_in_ = ::dup(STDIN_FILENO);
    saved_out_ = ::dup(STDOUT_FILENO);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    reader_ = std::thread([this] { read_until_stopped(); });
  }
  ~PseudoTerminal() {
    std::fflush(stdout);
    if (saved_out_ >= 0) {
      ::dup2(saved_in_, STDIN_FILENO);
      ::dup2(saved_out_, STDOUT_FILENO);
      ::close(saved_in_);
      ::close(saved_out_);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ready() const { return reader_.joinable(); }
  void type(const std::string& keys) const {
    if (::write(master_, keys.data(), keys.size()) < 0) std::perror("writing to the pseudo-terminal");
  }
  // The bytes shown so far, once the program has written nothing for a moment.
  long long shown_when_quiet() const {
    long long before = -1;
    while (shown_.load() != before) {
      before = shown_.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return before;
  }

 private:
  void read_until_stopped() {
    std::vector<char> buffer(65536);
    while (!stop_) {
      pollfd watched{master_, POLLIN, 0};
      if (::poll(&watched, 1, 10) <= 0) continue;
      const ssize_t got = ::read(master_, buffer.data(), buffer.size());
      if (got > 0) shown_ += got;
    }
  }

  int master_ = -1;
  int saved_in_ = -1;
  int saved_out_ = -1;
  std::atomic<bool> stop_ = false;
  std::atomic<long long> shown_ = 0;
  std::thread reader_;
};

// A backend that types the next key into the pseudo-terminal each time the program waits,
// and lets the real terminal backend read it. The keys of `prelude` go first, untimed; then
// each wait is one benchmark iteration with the key of `keys` (taken in turn); every
// `rewind_every` keys `rewind` goes in untimed.
class KeyFeeder : public forms::Backend {
 public:
  struct Script {
    std::vector<std::string> prelude;
    std::vector<std::string> keys;
    int rewind_every = 0;
    std::string rewind;
  };

  KeyFeeder(forms::TerminalBackend& terminal, const PseudoTerminal& pty, benchmark::State& state, Script script)
      : terminal_(terminal), pty_(pty), state_(state), script_(std::move(script)) {}

  void present(const forms::Screen& screen, const std::optional<forms::Cursor>& cursor) override {
    terminal_.present(screen, cursor);
  }
  void beep() override { terminal_.beep(); }

  forms::Event next_event() override {
    if (next_prelude_ < script_.prelude.size()) return type(script_.prelude[next_prelude_++]);
    if (paused_) {
      state_.ResumeTiming();
      paused_ = false;
    }
    if (shown_at_start_ < 0) shown_at_start_ = pty_.shown_when_quiet();
    if (!state_.KeepRunning()) {
      shown_at_end_ = pty_.shown_when_quiet();
      return forms::Event::quit();
    }
    if (script_.rewind_every > 0 && typed_ > 0 && typed_ % script_.rewind_every == 0) {
      state_.PauseTiming();
      paused_ = true;
      ++rewinds_;
    }
    const std::string& key = script_.keys[static_cast<std::size_t>(typed_++) % script_.keys.size()];
    return paused_ ? type(script_.rewind) : type(key);
  }

  double bytes_per_key() const {
    const long long keys = typed_ - rewinds_;
    return keys > 0 ? static_cast<double>(shown_at_end_ - shown_at_start_) / static_cast<double>(keys) : 0;
  }

 private:
  forms::Event type(const std::string& keys) {
    pty_.type(keys);
    return terminal_.next_event();
  }

  forms::TerminalBackend& terminal_;
  const PseudoTerminal& pty_;
  benchmark::State& state_;
  Script script_;
  std::size_t next_prelude_ = 0;
  long long typed_ = 0;
  long long rewinds_ = 0;
  bool paused_ = false;
  long long shown_at_start_ = -1;
  long long shown_at_end_ = 0;
};

std::string random_bytes(std::size_t count) {
  std::mt19937 generator(14);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The window with a 1 MiB file of random bytes loaded, shown on the pseudo-terminal until
// the script has run.
void run_on_terminal(benchmark::State& state, const KeyFeeder::Script& script) {
  const korvex_bench::ScratchFile file(1 << 20, 1 << 20, random_bytes(4096));
  const ScopedVariable term("TERM", "xterm-256color");
  const ScopedVariable ctype("LC_CTYPE", "C.UTF-8");
  PseudoTerminal pty;
  if (!pty.ready()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double bytes_per_key = 0;
  try {
    std::unique_ptr<forms::TerminalBackend> terminal = forms::TerminalBackend::open();
    KeyFeeder feeder(*terminal, pty, state, script);
    forms::App app(feeder);
    korvex::register_forms(app);
    korvex::command_line_load(app, korvex::command_tail_of(file.dos_name()));
    auto& window = app.form_as<korvex::KorvexForm>(korvex::kKorvexFormName);
    try {
      window.show(1);
    } catch (const forms::QuitRequested&) {
    }
    bytes_per_key = feeder.bytes_per_key();
  } catch (const forms::TerminalUnavailable& error) {
    state.SkipWithError(error.what());
    return;
  }
  state.counters["bytes_per_key"] = bytes_per_key;
}

// One page per iteration, Next and Prev in turn (Alt+N, Alt+P).
void BM_TerminalPage(benchmark::State& state) {
  run_on_terminal(state, {{}, {"\033n", "\033p"}, 0, {}});
}
BENCHMARK(BM_TerminalPage)->Unit(benchmark::kMicrosecond);

// One key typed over the block per iteration, from the first button back to the block with
// Shift+Tab. The character view types characters with overwrite on (Insert); the hex view
// (F2) types digits, two to a byte (the bytes KORVEX, as the character view types them),
// or characters in its glyph column (Ctrl+T). Before the caret leaves the six rows in view
// it goes back to the start with Ctrl+Home, untimed: the figure is a key's, not a scroll's
// (a row holds 78 bytes in one view and 16 in the other; BM_TerminalPage turns the view).
enum TypedView { kCharacters, kHexDigits, kHexGlyphs };

void BM_TerminalTypedKey(benchmark::State& state) {
  const std::string back_to_block = "\033[Z";
  const std::string f2 = "\033OQ";
  const std::vector<std::string> characters = {"K", "O", "R", "V", "E", "X"};
  switch (static_cast<TypedView>(state.range(0))) {
    case kCharacters:
      state.SetLabel("character view, a character");
      run_on_terminal(state, {{back_to_block, "\033[2~"}, characters, 6 * 78 - 6, "\033[1;5H"});
      return;
    case kHexDigits:
      state.SetLabel("hex view, a digit");
      run_on_terminal(state, {{back_to_block, f2},
                              {"4", "B", "4", "F", "5", "2", "5", "6", "4", "5", "5", "8"},
                              2 * 6 * 16 - 12,
                              "\033[1;5H"});
      return;
    case kHexGlyphs:
      state.SetLabel("hex view, a character");
      run_on_terminal(state, {{back_to_block, f2, "\x14"}, characters, 6 * 16 - 6, "\033[1;5H"});
      return;
  }
}
BENCHMARK(BM_TerminalTypedKey)->Arg(kCharacters)->Arg(kHexDigits)->Arg(kHexGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
