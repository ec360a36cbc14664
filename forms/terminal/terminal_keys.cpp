#include "forms/terminal/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <array>

#include "forms/core/cp850.h"

namespace forms {
namespace {

using Outcome = KeyTranslation::Outcome;

struct FunctionKey {
  int code;
  Key key;
  std::uint8_t modifiers;
};

// The function-key codes every terminal description may define, shifted forms included.
constexpr std::array kFunctionKeys = {
    FunctionKey{KEY_ENTER, Key::kEnter, 0},      FunctionKey{KEY_BTAB, Key::kTab, kShift},
    FunctionKey{KEY_BACKSPACE, Key::kBackspace, 0},
    FunctionKey{KEY_DC, Key::kDelete, 0},        FunctionKey{KEY_SDC, Key::kDelete, kShift},
    FunctionKey{KEY_IC, Key::kInsert, 0},        FunctionKey{KEY_SIC, Key::kInsert, kShift},
    FunctionKey{KEY_HOME, Key::kHome, 0},        FunctionKey{KEY_SHOME, Key::kHome, kShift},
    FunctionKey{KEY_END, Key::kEnd, 0},          FunctionKey{KEY_SEND, Key::kEnd, kShift},
    FunctionKey{KEY_PPAGE, Key::kPageUp, 0},     FunctionKey{KEY_SPREVIOUS, Key::kPageUp, kShift},
    FunctionKey{KEY_NPAGE, Key::kPageDown, 0},   FunctionKey{KEY_SNEXT, Key::kPageDown, kShift},
    FunctionKey{KEY_UP, Key::kUp, 0},            FunctionKey{KEY_SR, Key::kUp, kShift},
    FunctionKey{KEY_DOWN, Key::kDown, 0},        FunctionKey{KEY_SF, Key::kDown, kShift},
    FunctionKey{KEY_LEFT, Key::kLeft, 0},        FunctionKey{KEY_SLEFT, Key::kLeft, kShift},
    FunctionKey{KEY_RIGHT, Key::kRight, 0},      FunctionKey{KEY_SRIGHT, Key::kRight, kShift},
    // The corners of the keypad, where a terminal reports them apart from the cursor keys.
    FunctionKey{KEY_A1, Key::kHome, 0},          FunctionKey{KEY_A3, Key::kPageUp, 0},
    FunctionKey{KEY_C1, Key::kEnd, 0},           FunctionKey{KEY_C3, Key::kPageDown, 0},
};

constexpr std::array kFunctionKeyRow = {Key::kF1, Key::kF2, Key::kF3, Key::kF4,  Key::kF5,  Key::kF6,
                                        Key::kF7, Key::kF8, Key::kF9, Key::kF10, Key::kF11, Key::kF12};

constexpr std::array kExtendedKeyNames = {
    ExtendedKeyName{"kHOM5", Key::kHome, kCtrl},           ExtendedKeyName{"kEND5", Key::kEnd, kCtrl},
    ExtendedKeyName{"kHOM6", Key::kHome, kCtrl | kShift},  ExtendedKeyName{"kEND6", Key::kEnd, kCtrl | kShift},
    ExtendedKeyName{"kLFT5", Key::kLeft, kCtrl},           ExtendedKeyName{"kRIT5", Key::kRight, kCtrl},
    ExtendedKeyName{"kUP5", Key::kUp, kCtrl},              ExtendedKeyName{"kDN5", Key::kDown, kCtrl},
    ExtendedKeyName{"kPRV5", Key::kPageUp, kCtrl},         ExtendedKeyName{"kNXT5", Key::kPageDown, kCtrl},
};

KeyTranslation event(Event e) { return {Outcome::kEvent, e}; }
KeyTranslation ignored() { return {}; }

KeyTranslation translate_function_key(int code, std::span<const ExtendedKey> extended) {
  if (code == KEY_RESIZE) return event(Event::resize());
  for (const FunctionKey& known : kFunctionKeys) {
    if (known.code == code) return event(Event::key_press(known.key, known.modifiers));
  }
  // F13-F24 are what xterm-like terminals report for Shift+F1-F12.
  const int number = code - KEY_F0;
  if (number >= 1 && number <= 24) {
    const std::uint8_t modifiers = number > 12 ? kShift : 0;
    return event(Event::key_press(kFunctionKeyRow[static_cast<std::size_t>((number - 1) % 12)], modifiers));
  }
  for (const ExtendedKey& known : extended) {
    if (known.code == code) return event(Event::key_press(known.key, known.modifiers));
  }
  return ignored();
}

KeyTranslation translate_character(int code) {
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
  if (code < 0x20 || (code >= 0x80 && code < 0xA0)) return ignored();
  const std::optional<std::uint8_t> byte = cp850_byte_of(static_cast<char32_t>(code));
  if (!byte) return {Outcome::kRefused, {}};
  return event(Event::character(*byte));
}

bool is_ascii_alphanumeric(int code) {
  return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

std::uint8_t mouse_modifiers(unsigned long buttons) {
  std::uint8_t modifiers = 0;
  if (buttons & BUTTON_SHIFT) modifiers |= kShift;
  if (buttons & BUTTON_CTRL) modifiers |= kCtrl;
  if (buttons & BUTTON_ALT) modifiers |= kAlt;
  return modifiers;
}

}  // namespace

std::span<const ExtendedKeyName> extended_key_names() { return kExtendedKeyNames; }

KeyTranslation translate_key(RawKey key, std::span<const ExtendedKey> extended) {
  if (key.function_key) return translate_function_key(key.code, extended);
  return translate_character(key.code);
}

std::optional<Event> translate_pasted(RawKey key) {
  if (key.function_key) return std::nullopt;
  const std::optional<std::uint8_t> byte = cp850_byte_of(static_cast<char32_t>(key.code));
  if (!byte) return std::nullopt;
  return Event::character(*byte, kPasted);
}

std::optional<Event> alt_of(RawKey follower) {
  if (follower.function_key || !is_ascii_alphanumeric(follower.code)) return std::nullopt;
  const int code = follower.code;
  return Event::alt(ascii_upper(static_cast<char>(code)));
}

Event ClickTracker::press(int row, int column, long long now_ms) {
  const bool doubled = armed_ && row == row_ && column == column_ && now_ms - time_ms_ <= kDoubleClickMs;
  armed_ = !doubled;
  row_ = row;
  column_ = column;
  time_ms_ = now_ms;
  return doubled ? Event::double_click(row, column) : Event::click(row, column);
}

std::optional<Event> translate_mouse(RawMouse mouse, int top, int left, int rows, int columns,
                                     ClickTracker& clicks, long long now_ms) {
  const int row = mouse.row - top;
  const int column = mouse.column - left;
  if (row < 0 || row >= rows || column < 0 || column >= columns) return std::nullopt;
  std::optional<Event> result;
  if (mouse.buttons & BUTTON4_PRESSED) result = Event::wheel(row, column, true);
  else if (mouse.buttons & BUTTON5_PRESSED) result = Event::wheel(row, column, false);
  else if (mouse.buttons & BUTTON1_PRESSED) result = clicks.press(row, column, now_ms);
  if (result) result->modifiers = mouse_modifiers(mouse.buttons);
  return result;
}

}  // namespace forms
