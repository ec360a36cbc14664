/*
 * Plays the terminal: it reads output bytes, keeps a grid of cells with a cursor, a current look
 * and modes, and compares that grid with a forms::Screen. feed tells glyphs from controls, control
 * cuts out one sequence, control_sequence acts on its final byte, and print fills the cell at the
 * cursor. model_description supplies sequences this reader knows, so a new one there needs a case
 * here as well. Unexpected input is noted in faults_ instead of being thrown.
 */
#include "tests/support/model_terminal.h"

#include <charconv>

#include "forms/core/cp850.h"
#include "forms/core/text.h"

namespace korvex_test {
namespace {

std::string number(int value) { return std::to_string(value); }

// A part that is no number counts as 0, because from_chars leaves value alone when it fails.
std::vector<int> numbers_in(std::string_view parameters) {
  std::vector<int> values;
  for (const std::string_view part : forms::split_text(parameters, ";")) {
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(value);
  }
  return values;
}

}  // namespace

// In a mode other than sixteen or eight colours fore and back keep their defaults, as do
// move_in_row and clear when their flags are false. That lets a caller describe a terminal that
// lacks them.
forms::TerminalDescription model_description(forms::ColourMode colours, bool move_in_row, bool clear) {
  forms::TerminalDescription description;
  description.colours = colours;
  description.reset = "\033[0m";
  description.bold = "\033[1m";
  description.reverse = "\033[7m";
  if (colours == forms::ColourMode::kSixteen) {
    description.fore = [](int colour) { return "\033[38;5;" + number(colour) + "m"; };
    description.back = [](int colour) { return "\033[48;5;" + number(colour) + "m"; };
  } else if (colours == forms::ColourMode::kEight) {
    // The colour is a single digit after the 3, so 4 gives 34. It has to be 0 to 7: 8 would give
    // 38, which starts an extended colour.
    description.fore = [](int colour) { return "\033[3" + number(colour) + "m"; };
    description.back = [](int colour) { return "\033[4" + number(colour) + "m"; };
  }
  // Rows and columns count from 0 in the program and from 1 in the sequence: row 0, column 4
  // becomes 1;5.
  description.move = [](int row, int column) { return "\033[" + number(row + 1) + ";" + number(column + 1) + "H"; };
  if (move_in_row) description.move_in_row = [](int column) { return "\033[" + number(column + 1) + "G"; };
  if (clear) description.clear = "\033[H\033[2J";
  description.screen_on = "\033[?1049h";
  description.screen_off = "\033[?1049l";
  description.keypad_on = "\033[?1h";
  description.keypad_off = "\033[?1l";
  description.insert_off = "\033[4l";
  // Hidden, steady and blinking, in that order. Both visible shapes set mode 12 themselves, so
  // neither depends on the shape before it.
  description.cursor_shape = {"\033[?25l", "\033[?12l\033[?25h", "\033[?12;25h"};
  description.mouse_on = "\033[?1006;1000h";
  description.mouse_off = "\033[?1006;1000l";
  description.bell = "\007";
  return description;
}

ModelTerminal::ModelTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

// Cells lie row by row: with 80 columns, row 2, column 5 is cell 165. The caller keeps both values
// inside the grid.
const ModelCell& ModelTerminal::at(int row, int column) const {
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// Nothing is carried over between calls, so a character or sequence cut off at the end of the
// bytes is a fault. The cursor, look and modes do carry over.
void ModelTerminal::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x20 || byte == 0x7F) {
      at = control(bytes, at);
      continue;
    }
    const forms::Utf8Character character = forms::decode_utf8(bytes.substr(at));
    if (character.length == 0 || character.unfinished) {
      faults_.push_back("no UTF-8 character at byte " + number(static_cast<int>(at)));
      // The rest is dropped, since a broken character gives no sure place to go on from.
      return;
    }
    print(character.code_point);
    at += character.length;
  }
}

// Returns where the bytes after the control go on.
std::size_t ModelTerminal::control(std::string_view bytes, std::size_t at) {
  const char byte = bytes[at];
  if (byte == '\007' || byte == '\030') return at + 1;  // the bell; a cancel between sequences
  if (byte != '\033' || at + 1 >= bytes.size() || bytes[at + 1] != '[') {
    faults_.push_back("control byte " + number(static_cast<unsigned char>(byte)) + " at byte " +
                      number(static_cast<int>(at)));
    // Returning the full size ends the loop in feed, so one unreadable control does not cause a
    // run of follow-up faults.
    return bytes.size();
  }
  std::size_t end = at + 2;
  while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
  if (end == bytes.size()) {
    faults_.push_back("unfinished control sequence at byte " + number(static_cast<int>(at)));
    return end;
  }
  // For ESC [ 12;5H at byte 0 the scan stops at the H, byte 6; the parameters are the four bytes
  // 12;5 and reading goes on at byte 7.
  control_sequence(bytes.substr(at + 2, end - at - 2), bytes[end]);
  return end + 1;
}

void ModelTerminal::control_sequence(std::string_view parameters, char final_byte) {
  const std::vector<int> values = numbers_in(parameters.starts_with('?') ? parameters.substr(1) : parameters);
  // A missing or zero parameter counts as 1, so a bare H goes to row 0, column 0.
  const auto value = [&](std::size_t i) { return i < values.size() && values[i] > 0 ? values[i] : 1; };
  switch (final_byte) {
    case 'H':
      row_ = value(0) - 1;
      column_ = value(1) - 1;
      known_ = true;
      return;
    case 'G':
      // The row is kept. After a glyph in the last column the cursor still counts as in that row,
      // so a move within it is enough to make its place known again.
      column_ = value(0) - 1;
      known_ = true;
      return;
    case 'J':
      if (parameters == "2") return clear();
      break;
    case 'm': return select_graphic_rendition(parameters);
    case 'h': return set_mode(parameters, true);
    case 'l': return set_mode(parameters, false);
    default: break;
  }
  faults_.push_back("unknown control sequence \"" + std::string(parameters) + final_byte + "\"");
}

// Attributes add up until a 0 clears them all; turning off bold or reverse alone is not known here
// and is a fault.
void ModelTerminal::select_graphic_rendition(std::string_view parameters) {
  const std::vector<int> values = numbers_in(parameters);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      look_ = {};
    } else if (v == 1) {
      look_.bold = true;
    } else if (v == 7) {
      look_.reverse = true;
    } else if (v >= 30 && v <= 37) {
      look_.fore = static_cast<short>(v - 30);
    } else if (v >= 40 && v <= 47) {
      look_.back = static_cast<short>(v - 40);
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? look_.fore : look_.back) = static_cast<short>(values[i + 2]);
      // An extended colour takes three numbers: 38;5;7 sets the foreground to 7. Without the skip,
      // the 5 would be a fault and the 7 would turn on reverse.
      i += 2;
    } else {
      faults_.push_back("unknown rendition " + number(v));
    }
  }
}

void ModelTerminal::set_mode(std::string_view parameters, bool on) {
  if (parameters == "4") return;  // insert mode: never turned on
  if (!parameters.starts_with('?')) {
    faults_.push_back("unknown mode " + std::string(parameters));
    return;
  }
  // One sequence may switch several modes, as ?12;25h does, and all of them go the same way.
  for (const int mode : numbers_in(parameters.substr(1))) {
    switch (mode) {
      case 1049: alternate_ = on; break;
      case 25: cursor_visible_ = on; break;
      case 12: cursor_blinks_ = on; break;
      case 1: keypad_ = on; break;
      case 1000: mouse_ = on; break;
      case 1006: break;  // the mouse's extended reports
      case 2004: paste_ = on; break;
      default: faults_.push_back("unknown private mode " + number(mode));
    }
  }
}

void ModelTerminal::print(char32_t glyph) {
  if (!known_ || row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) {
    faults_.push_back("a glyph where the cursor has no agreed place");
    return;
  }
  cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {glyph, look_};
  // Terminals differ on where the cursor stands after the last column, so the next glyph needs a
  // move first.
  if (++column_ == columns_) known_ = false;
}

void ModelTerminal::clear() {
  // Cleared cells take the current look, so a background colour still set at that moment fills the
  // grid. The cursor does not move.
  for (ModelCell& cell : cells_) cell = {U' ', look_};
}

// The screen's cell 0,0 is expected at top, left of the terminal, and an empty result means the
// two agree. The area, shifted by top and left, must lie inside the grid.
std::vector<std::string> ModelTerminal::differences(const forms::Screen& screen, int top, int left, int rows,
                                                    int columns, forms::ColourMode mode, bool utf8) const {
  std::vector<std::string> found;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const forms::Cell& cell = screen.at(row, column);
      // The screen's colours are first reduced to what the mode can show, so a difference means
      // wrong output and not a limit of the terminal.
      const ModelCell expected{forms::shown_glyph(cell.byte, utf8), forms::look_of(cell.fore, cell.back, mode)};
      const ModelCell& shown = at(top + row, left + column);
      if (shown == expected) continue;
      found.push_back("cell " + number(row) + "," + number(column) + ": glyph " +
                      number(static_cast<int>(shown.glyph)) + " colours " + number(shown.look.fore) + "/" +
                      number(shown.look.back) + (shown.look.bold ? " bold" : "") +
                      (shown.look.reverse ? " reverse" : "") + ", wanted glyph " +
                      number(static_cast<int>(expected.glyph)) + " colours " + number(expected.look.fore) + "/" +
                      number(expected.look.back) + (expected.look.bold ? " bold" : "") +
                      (expected.look.reverse ? " reverse" : ""));
    }
  }
  return found;
}

}  // namespace korvex_test
