/*
 * Maps terminal capabilities, characters and mouse presses to the program's events. The capability
 * table feeds key_sequences, which pairs each entry with the string the terminal sends; the
 * translate functions handle single characters, typed or pasted. Typed control codes become keys,
 * while pasted characters stay text. Apart from ClickTracker, which remembers the last press,
 * nothing here keeps state between calls.
 */
#include "forms/terminal/terminal_keys.h"

#include <array>

#include "forms/core/cp850.h"

namespace forms {
namespace {

using Outcome = KeyTranslation::Outcome;

// The key capabilities worth looking up; the shifted and Ctrl forms where the terminal
// description names them.
constexpr std::array kKeyCapabilities = {
    KeyCapability{"kent", Key::kEnter, 0},          KeyCapability{"kcbt", Key::kTab, kShift},
    KeyCapability{"kbs", Key::kBackspace, 0},
    KeyCapability{"kdch1", Key::kDelete, 0},        KeyCapability{"kDC", Key::kDelete, kShift},
    KeyCapability{"kich1", Key::kInsert, 0},        KeyCapability{"kIC", Key::kInsert, kShift},
    KeyCapability{"khome", Key::kHome, 0},          KeyCapability{"kHOM", Key::kHome, kShift},
    KeyCapability{"kend", Key::kEnd, 0},            KeyCapability{"kEND", Key::kEnd, kShift},
    KeyCapability{"kpp", Key::kPageUp, 0},          KeyCapability{"kPRV", Key::kPageUp, kShift},
    KeyCapability{"knp", Key::kPageDown, 0},        KeyCapability{"kNXT", Key::kPageDown, kShift},
    KeyCapability{"kcuu1", Key::kUp, 0},            KeyCapability{"kri", Key::kUp, kShift},
    KeyCapability{"kcud1", Key::kDown, 0},          KeyCapability{"kind", Key::kDown, kShift},
    KeyCapability{"kcub1", Key::kLeft, 0},          KeyCapability{"kLFT", Key::kLeft, kShift},
    KeyCapability{"kcuf1", Key::kRight, 0},         KeyCapability{"kRIT", Key::kRight, kShift},
    // The corners of the keypad, where a terminal reports them apart from the cursor keys.
    KeyCapability{"ka1", Key::kHome, 0},            KeyCapability{"ka3", Key::kPageUp, 0},
    KeyCapability{"kc1", Key::kEnd, 0},             KeyCapability{"kc3", Key::kPageDown, 0},
    KeyCapability{"kf1", Key::kF1, 0},              KeyCapability{"kf2", Key::kF2, 0},
    KeyCapability{"kf3", Key::kF3, 0},              KeyCapability{"kf4", Key::kF4, 0},
    KeyCapability{"kf5", Key::kF5, 0},              KeyCapability{"kf6", Key::kF6, 0},
    KeyCapability{"kf7", Key::kF7, 0},              KeyCapability{"kf8", Key::kF8, 0},
    KeyCapability{"kf9", Key::kF9, 0},              KeyCapability{"kf10", Key::kF10, 0},
    KeyCapability{"kf11", Key::kF11, 0},            KeyCapability{"kf12", Key::kF12, 0},
    // F13-F24 are what xterm-like terminals report for Shift+F1-F12.
    KeyCapability{"kf13", Key::kF1, kShift},        KeyCapability{"kf14", Key::kF2, kShift},
    KeyCapability{"kf15", Key::kF3, kShift},        KeyCapability{"kf16", Key::kF4, kShift},
    KeyCapability{"kf17", Key::kF5, kShift},        KeyCapability{"kf18", Key::kF6, kShift},
    KeyCapability{"kf19", Key::kF7, kShift},        KeyCapability{"kf20", Key::kF8, kShift},
    KeyCapability{"kf21", Key::kF9, kShift},        KeyCapability{"kf22", Key::kF10, kShift},
    KeyCapability{"kf23", Key::kF11, kShift},       KeyCapability{"kf24", Key::kF12, kShift},
    KeyCapability{"kHOM5", Key::kHome, kCtrl},      KeyCapability{"kEND5", Key::kEnd, kCtrl},
    KeyCapability{"kHOM6", Key::kHome, kCtrl | kShift},  KeyCapability{"kEND6", Key::kEnd, kCtrl | kShift},
    KeyCapability{"kLFT5", Key::kLeft, kCtrl},      KeyCapability{"kRIT5", Key::kRight, kCtrl},
    KeyCapability{"kUP5", Key::kUp, kCtrl},         KeyCapability{"kDN5", Key::kDown, kCtrl},
    KeyCapability{"kPRV5", Key::kPageUp, kCtrl},    KeyCapability{"kNXT5", Key::kPageDown, kCtrl},
};

KeyTranslation event(Event e) { return {Outcome::kEvent, e}; }

// Written out for ASCII, so the locale has no say and any code above 0x7F fails. That makes the
// narrowing to char in alt_of lossless.
bool is_ascii_alphanumeric(char32_t code) {
  return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const KeyCapability> key_capabilities() { return kKeyCapabilities; }

// The order of the tests matters. Codes 8, 9, 10 and 13 are also Ctrl+H, I, J and M, and the
// switch claims them as Backspace, Tab and Enter before the letter range is reached. Of the rest,
// code 3 gives 'A' + 3 - 1, which is 'C' with kCtrl.
KeyTranslation translate_character(char32_t code) {
  switch (code) {
    case '\r':
    case '\n': return event(Event::key_press(Key::kEnter));
    case '\t': return event(Event::key_press(Key::kTab));
    case 27: return event(Event::key_press(Key::kEscape));
    case 8:
    case 127: return event(Event::key_press(Key::kBackspace));
    default: break;
  }
  // Ctrl+letter (the codes 1 to 26 not taken above) is the letter with Ctrl, never typed
  // text; the other control characters and the C1 range are nothing the program uses.
  if (code >= 1 && code <= 26) return event(Event::character(static_cast<std::uint8_t>('A' + code - 1), kCtrl));
  // What is left below 0x20 is 0 and 28 to 31. The empty result has the outcome kIgnored, so these
  // pass without the beep that kRefused stands for.
  if (code < 0x20 || (code >= 0x80 && code < 0xA0)) return {};
  const std::optional<std::uint8_t> byte = cp850_byte_of(code);
  // Kept apart from kIgnored because the user typed real text that cannot be stored and should
  // hear about it.
  if (!byte) return {Outcome::kRefused, {}};
  return event(Event::character(*byte));
}

// There is no switch on control codes as in translate_character: a pasted CR is looked up like any
// other character and does not become an Enter press. Characters without a byte are dropped with
// no kRefused outcome.
std::optional<Event> translate_pasted(char32_t code) {
  const std::optional<std::uint8_t> byte = cp850_byte_of(code);
  if (!byte) return std::nullopt;
  return Event::character(*byte, kPasted);
}

std::optional<Event> alt_of(char32_t follower) {
  // An empty result leaves the caller to treat Esc and the follower as two separate inputs.
  if (!is_ascii_alphanumeric(follower)) return std::nullopt;
  const char letter = static_cast<char>(follower);
  // Letters are brought to upper case, so Esc x and Esc X give the same event.
  return Event::alt(ascii_upper(letter));
}

Event ClickTracker::press(int row, int column, long long now_ms) {
  // Exactly 500 ms still counts as a double click. Presses on one cell at 0, 300 and 600 ms give
  // click, double click, click: the second disarms the tracker, so the third cannot pair with it,
  // but it arms the tracker again for a fourth.
  const bool doubled = armed_ && row == row_ && column == column_ && now_ms - time_ms_ <= kDoubleClickMs;
  armed_ = !doubled;
  // The place and time are stored for every press, so one that came too late or on another cell
  // becomes the first half of a possible new pair.
  row_ = row;
  column_ = column;
  time_ms_ = now_ms;
  return doubled ? Event::double_click(row, column) : Event::click(row, column);
}

std::optional<Event> on_virtual_screen(Event mouse, int top, int left, int rows, int columns) {
  // `mouse` is a copy, so the caller's event keeps its terminal position. With top 3 and left 10,
  // terminal cell (3, 10) becomes (0, 0), while (2, 10) becomes row -1 and gives nothing.
  mouse.row -= top;
  mouse.column -= left;
  if (mouse.row < 0 || mouse.row >= rows || mouse.column < 0 || mouse.column >= columns) return std::nullopt;
  return mouse;
}

}  // namespace forms
