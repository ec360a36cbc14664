#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "forms/core/event.h"

// What single keys, characters and mouse presses stand for. Pure functions of their inputs,
// so the whole mapping can be checked without a terminal.
namespace forms {

// A key capability of the terminal description (kcuu1 for Up, kHOM5 for Ctrl+Home ...) with
// what the string the terminal sends for it stands for.
struct KeyCapability {
  const char* name;
  Key key;
  std::uint8_t modifiers;
};
std::span<const KeyCapability> key_capabilities();

struct KeyTranslation {
  enum class Outcome : std::uint8_t {
    kEvent,    // `event` holds the key
    kRefused,  // a character code page 850 cannot hold: beep, no event
    kIgnored,  // nothing the program uses (a bare control character)
  };
  Outcome outcome = Outcome::kIgnored;
  Event event;
};

// The event for one typed character (a Unicode code point): Enter for CR and LF, Tab,
// Esc, Backspace for 8 and 127, the code page 850 byte for text.
KeyTranslation translate_character(char32_t code);

// A character that came inside a bracketed paste: every character, control codes included,
// as a character event marked kPasted; nothing for characters code page 850 lacks.
std::optional<Event> translate_pasted(char32_t code);

// The Alt event for Esc followed at once by `follower` (an ASCII letter or digit), or
// nothing when the follower is a key of its own.
std::optional<Event> alt_of(char32_t follower);

// Turns button-1 presses into clicks and double clicks: a press on the same cell within
// `kDoubleClickMs` of a click is a double click; the press after a double click starts over.
class ClickTracker {
 public:
  static constexpr long long kDoubleClickMs = 500;
  Event press(int row, int column, long long now_ms);

 private:
  bool armed_ = false;  // the last press was a single click that a second press may double
  int row_ = 0;
  int column_ = 0;
  long long time_ms_ = 0;
};

// A mouse event at terminal cell (row, column) moved onto a virtual screen of `rows` x
// `columns` cells whose top-left cell is at terminal cell (`top`, `left`); nothing for
// cells outside it.
std::optional<Event> on_virtual_screen(Event mouse, int top, int left, int rows, int columns);

}  // namespace forms
