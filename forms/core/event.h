#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// One input event from a backend: a flat, copyable record that prints itself.
namespace forms {

enum class Key : std::uint8_t {
  kNone,
  kCharacter,  // a typed character, in `byte`
  kEnter, kTab, kEscape, kBackspace, kDelete, kInsert,
  kHome, kEnd, kPageUp, kPageDown, kUp, kDown, kLeft, kRight,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// kPasted marks a character that came in a paste: text, never a key of the form (a pasted
// Tab, Enter, Esc or blank is a character and presses nothing). kFirstPasted marks, beside
// kPasted, the first character of each paste.
enum Modifier : std::uint8_t { kShift = 1, kCtrl = 2, kAlt = 4, kPasted = 8, kFirstPasted = 16 };

enum class MouseAction : std::uint8_t { kNone, kClick, kDoubleClick, kWheelUp, kWheelDown };

struct Event {
  enum class Type : std::uint8_t {
    kKey,     // key, byte, modifiers
    kMouse,   // mouse, row, column (cells of the virtual screen), modifiers
    kResize,  // the terminal changed size: redraw
    kQuit,    // the program must end now: a terminating signal, or the terminal went away
    kEscapeTimeout,  // the Esc pressed last was followed by no key for a while: no Alt prefix
    kPasteRefused,   // a paste held bytes that are no UTF-8 text, or characters code page 850
                     // lacks: none of it is typed, so that a name is never pasted changed
  };

  Type type = Type::kKey;
  Key key = Key::kNone;
  std::uint8_t byte = 0;       // the code page 850 byte of a kCharacter key, or an Alt letter
  std::uint8_t modifiers = 0;  // Modifier bits
  MouseAction mouse = MouseAction::kNone;
  int row = 0;
  int column = 0;

  static Event key_press(Key key, std::uint8_t modifiers = 0);
  static Event character(std::uint8_t byte, std::uint8_t modifiers = 0);
  static Event alt(char letter);  // Alt+letter, the letter in upper case
  static Event click(int row, int column);
  static Event double_click(int row, int column);
  static Event wheel(int row, int column, bool up);
  static Event resize();
  static Event quit();
  static Event escape_timeout();
  static Event paste_refused();

  // The key code handed to Key Press and Key Release handlers: the byte for a character,
  // 13 Enter, 9 Tab, 27 Esc, 8 Backspace, 46 Delete, 45 Insert, 36 Home, 35 End, 33 PgUp,
  // 34 PgDn, 37-40 Left, Up, Right, Down, 112-123 F1-F12.
  int key_code() const;

  std::string to_string() const;
  bool operator==(const Event&) const = default;
};

// For test failures; inline, so that the program itself never links the streams.
inline std::ostream& operator<<(std::ostream& out, const Event& event) { return out << event.to_string(); }

}  // namespace forms
