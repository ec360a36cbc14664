#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "forms/core/event.h"

// Turning what the terminal library reports (key codes, mouse reports) into events. Pure
// functions of their inputs, so the whole mapping can be checked without a terminal.
namespace forms {

// One key as the wide-character read reports it: a character, or a function-key code.
struct RawKey {
  bool function_key = false;
  int code = 0;
  bool operator==(const RawKey&) const = default;
};

// A function-key code the terminal description defines under an extended name (Ctrl+Home
// and the like), with what it stands for.
struct ExtendedKey {
  int code = 0;
  Key key = Key::kNone;
  std::uint8_t modifiers = 0;
};

// The extended key names worth looking up in the terminal description (kHOM5 for Ctrl+Home
// and the like), with what each stands for.
struct ExtendedKeyName {
  const char* name;
  Key key;
  std::uint8_t modifiers;
};
std::span<const ExtendedKeyName> extended_key_names();

struct KeyTranslation {
  enum class Outcome : std::uint8_t {
    kEvent,    // `event` holds the key
    kRefused,  // a character code page 850 cannot hold: beep, no event
    kIgnored,  // nothing the program uses (an unknown code, a bare control character)
  };
  Outcome outcome = Outcome::kIgnored;
  Event event;
};

// The event for one key. Esc comes out as Key::kEscape; pairing it with a following letter
// is alt_of's job. KEY_RESIZE comes out as Event::resize(); KEY_MOUSE is not a key (ignored).
KeyTranslation translate_key(RawKey key, std::span<const ExtendedKey> extended = {});

// A key that came inside a bracketed paste: every character, control codes included, as a
// character event marked kPasted; nothing for function keys and characters code page 850
// lacks.
std::optional<Event> translate_pasted(RawKey key);

// The Alt event for Esc followed at once by `follower` (an ASCII letter or digit), or
// nothing when the follower is a key of its own.
std::optional<Event> alt_of(RawKey follower);

// One mouse report: the terminal cell and the library's button-state bits.
struct RawMouse {
  int row = 0;
  int column = 0;
  unsigned long buttons = 0;
};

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

// The event for a mouse report on a virtual screen of `rows` x `columns` cells whose top-left
// cell is at terminal cell (`top`, `left`): presses of button 1 and the wheel; releases,
// other buttons and cells outside the virtual screen give nothing.
std::optional<Event> translate_mouse(RawMouse mouse, int top, int left, int rows, int columns,
                                     ClickTracker& clicks, long long now_ms);

}  // namespace forms
