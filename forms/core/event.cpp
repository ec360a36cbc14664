/*
 * Builds input events and turns them back into a key code or a readable line. The factories start
 * from a default Event and set only the fields their kind uses; the others keep their defaults, so
 * two events built alike compare equal. Key names and codes share one table, while characters and
 * mouse actions have text helpers of their own.
 */
#include "forms/core/event.h"

#include <cctype>
#include <iterator>

namespace forms {
namespace {

struct KeyInfo {
  const char* name;
  int code;
};

// Indexed by Key; the codes are those of the PC's virtual keys.
constexpr KeyInfo kKeys[] = {
    {"None", 0},     {"Char", 0},     {"Enter", 13},   {"Tab", 9},       {"Esc", 27},
    {"Backspace", 8}, {"Delete", 46}, {"Insert", 45},  {"Home", 36},     {"End", 35},
    {"PgUp", 33},    {"PgDn", 34},    {"Up", 38},      {"Down", 40},     {"Left", 37},
    {"Right", 39},   {"F1", 112},     {"F2", 113},     {"F3", 114},      {"F4", 115},
    {"F5", 116},     {"F6", 117},     {"F7", 118},     {"F8", 119},      {"F9", 120},
    {"F10", 121},    {"F11", 122},    {"F12", 123},
};
// Catches a key added without its row as long as kF12 stays last, but not two rows in the wrong
// order: that would give keys each other's names and codes.
static_assert(std::size(kKeys) == static_cast<std::size_t>(Key::kF12) + 1);

const KeyInfo& info(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

std::string modifier_suffix(std::uint8_t modifiers) {
  std::string text;
  if (modifiers & kShift) text += "+Shift";
  if (modifiers & kCtrl) text += "+Ctrl";
  if (modifiers & kAlt) text += "+Alt";
  // The first-of-paste bit shows only beside kPasted; alone it leaves no trace in the text. kCtrl
  // with kPasted gives "+Ctrl (pasted)".
  if (modifiers & kPasted) text += (modifiers & kFirstPasted) ? " (pasted, first)" : " (pasted)";
  return text;
}

std::string position_text(const Event& event) {
  return std::to_string(event.row) + "," + std::to_string(event.column);
}

std::string character_text(const Event& event) {
  if (event.modifiers & kAlt) {
    // Alt is already told by the prefix, so its bit is masked out of the suffix: Alt+Shift with F
    // reads "alt F+Shift".
    return std::string("alt ") + static_cast<char>(event.byte) +
           modifier_suffix(static_cast<std::uint8_t>(event.modifiers & ~kAlt));
  }
  std::string text = "char ";
  // Only printable ASCII is quoted, so a failing test never prints a control code.
  if (event.byte >= 0x20 && event.byte < 0x7F) text += std::string("'") + static_cast<char>(event.byte) + "' ";
  // The number is there for every byte, quoted or not: A with Ctrl gives "char 'A' (65)+Ctrl", a
  // pasted Tab "char (9) (pasted)".
  return text + "(" + std::to_string(event.byte) + ")" + modifier_suffix(event.modifiers);
}

std::string mouse_text(const Event& event) {
  std::string text;
  switch (event.mouse) {
    case MouseAction::kNone: text = "mouse "; break;
    case MouseAction::kClick: text = "click "; break;
    case MouseAction::kDoubleClick: text = "double-click "; break;
    case MouseAction::kWheelUp: text = "wheel up "; break;
    case MouseAction::kWheelDown: text = "wheel down "; break;
  }
  return text + position_text(event) + modifier_suffix(event.modifiers);
}

// Modifiers stay 0 here; a caller that knows of a held Shift or Ctrl has to set them on the
// result.
Event mouse_event(MouseAction action, int row, int column) {
  Event event;
  event.type = Event::Type::kMouse;
  event.mouse = action;
  event.row = row;
  event.column = column;
  return event;
}

}  // namespace

Event Event::key_press(Key key, std::uint8_t modifiers) {
  Event event;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}

Event Event::character(std::uint8_t byte, std::uint8_t modifiers) {
  Event event = key_press(Key::kCharacter, modifiers);
  event.byte = byte;
  return event;
}

Event Event::alt(char letter) {
  // The cast to unsigned char comes first because toupper is undefined for negative values, which
  // a plain char above 0x7F can be.
  return character(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(letter))), kAlt);
}

Event Event::click(int row, int column) { return mouse_event(MouseAction::kClick, row, column); }

Event Event::double_click(int row, int column) { return mouse_event(MouseAction::kDoubleClick, row, column); }

Event Event::wheel(int row, int column, bool up) {
  return mouse_event(up ? MouseAction::kWheelUp : MouseAction::kWheelDown, row, column);
}

Event Event::resize() {
  Event event;
  event.type = Type::kResize;
  return event;
}

Event Event::quit() {
  Event event;
  event.type = Type::kQuit;
  return event;
}

Event Event::escape_timeout() {
  Event event;
  event.type = Type::kEscapeTimeout;
  return event;
}

Event Event::paste_refused() {
  Event event;
  event.type = Type::kPasteRefused;
  return event;
}

int Event::key_code() const {
  if (type != Type::kKey) return 0;
  // A character's code can equal that of a named key: '%' and Left both give 37, '.' and Delete
  // both 46. Code that must tell them apart has to look at `key`.
  return key == Key::kCharacter ? byte : info(key).code;
}

std::string Event::to_string() const {
  switch (type) {
    case Type::kKey:
      if (key == Key::kCharacter) return character_text(*this);
      return std::string("key ") + info(key).name + modifier_suffix(modifiers);
    case Type::kMouse: return mouse_text(*this);
    case Type::kResize: return "resize";
    case Type::kQuit: return "quit";
    case Type::kEscapeTimeout: return "escape timeout";
    case Type::kPasteRefused: return "paste refused";
  }
  // Reached only when `type` holds a value outside the enumeration, since each enumerator returns
  // above.
  return "event";
}


}  // namespace forms
