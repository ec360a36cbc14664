#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/cp850.h"
#include "forms/core/event.h"
#include "forms/terminal/terminal_keys.h"

// Turns the bytes a terminal sends into events: characters (UTF-8 or one byte each), the
// escape sequences of keys and mouse reports, bracketed pastes (the first character of each
// marked), Esc, Alt+letter and Alt+Backspace. Pure: bytes and the time they came in, events
// out; no terminal needed.
namespace forms {

// A string the terminal sends for a key, as its description names it.
struct KeySequence {
  std::string bytes;
  Key key = Key::kNone;
  std::uint8_t modifiers = 0;
};

class KeyDecoder {
 public:
  // A lone Esc at the end of the input waits this long for the rest of a sequence.
  static constexpr long long kEscapeDelayMs = 25;
  // Esc, then a letter within this time, stands for Alt+letter; after it the form is told
  // with Event::escape_timeout().
  static constexpr long long kAltPrefixMs = 1000;
  // A sequence longer than this is no key: it is dropped, complete or not.
  static constexpr std::size_t kMaxSequence = 32;

  // `known`: the terminal description's own key strings, tried before the common forms
  // (CSI and SS3 with xterm's modifiers). `utf8`: the terminal sends UTF-8; otherwise every
  // byte is one character of ISO 8859-1.
  explicit KeyDecoder(std::vector<KeySequence> known = {}, bool utf8 = true);

  // The events the bytes complete, read at `now_ms`. Mouse events are at terminal cells
  // (row and column from 0). An unfinished sequence or character is kept for the next call.
  std::vector<Event> feed(std::string_view bytes, long long now_ms);

  // When time_passed() has something to do without more input (the escape delay of a kept
  // sequence, the end of the Alt prefix); nothing while there is no reason to wake up.
  std::optional<long long> deadline() const;

  // What the passing of time completes: a kept lone Esc becomes Esc, a kept unfinished
  // sequence is dropped, an unfinished character refused; the end of the Alt prefix
  // becomes Event::escape_timeout().
  std::vector<Event> time_passed(long long now_ms);

  // Characters refused (code page 850 lacks them) since the last call: one beep each.
  int take_refused();

 private:
  enum class Step : std::uint8_t { kDone, kWait };
  Step decode_one(std::string_view input, std::size_t& at, long long now_ms, bool flushing);
  Step decode_escape(std::string_view input, std::size_t& at, long long now_ms, bool flushing);
  Step decode_character(std::string_view input, std::size_t& at, bool flushing);
  Step decode_pasted(std::string_view input, std::size_t& at, bool flushing);
  Step next_character(std::string_view rest, bool flushing, Utf8Character& character);
  const KeySequence* known_match(std::string_view input, bool& longer_possible) const;
  void control_sequence(std::string_view sequence, long long now_ms);
  void mouse_report(int buttons, int column, int row, bool release, long long now_ms);
  void emit(const Event& event);
  void run(std::string_view input, long long now_ms, bool flushing);
  void pass_time(long long now_ms);

  std::vector<KeySequence> known_;
  bool utf8_;
  std::string kept_;                      // an unfinished sequence or character
  long long kept_at_ = 0;                 // when its last byte came in
  std::optional<long long> alt_prefix_until_;  // an Esc was the last key, until then
  bool pasting_ = false;                  // between the marks of a bracketed paste
  std::vector<Event> pasted_;             // the paste's characters, given out at its end
  bool paste_refused_ = false;            // a byte or character of the paste was refused
  bool (*skip_inside_)(std::uint8_t) = nullptr;  // dropping the rest of an over-long sequence
  long long skipped_at_ = 0;              // when the last byte of it came in
  ClickTracker clicks_;
  std::vector<Event> out_;
  int refused_ = 0;
  long long now_ = 0;  // when the input being decoded came in
};

}  // namespace forms
