#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/screen.h"
#include "forms/terminal/terminal_description.h"
#include "forms/terminal/terminal_output.h"

// A small terminal that takes the bytes the run time sends and keeps the cells they draw, for
// checking what a present leaves on the screen rather than the bytes themselves. It knows
// the ECMA-48 control strings of model_description() and nothing else: any other control
// byte, a glyph written where the cursor has no agreed place (after the last column, where
// terminals differ) or outside the terminal is recorded as a fault.
namespace korvex_test {

// The control strings of a terminal in the style of xterm. kSixteen sets colours as
// "ESC[38;5;nm", kEight as "ESC[3nm" and "ESC[4nm"; kNone has none. Without
// `move_in_row` the terminal has no move within a row; without `clear` no one clearing string.
forms::TerminalDescription model_description(forms::ColourMode colours, bool move_in_row = true,
                                             bool clear = true);

struct ModelCell {
  char32_t glyph = U' ';
  forms::CellLook look;
  bool operator==(const ModelCell&) const = default;
};

class ModelTerminal {
 public:
  ModelTerminal(int rows, int columns);

  void feed(std::string_view bytes);

  const ModelCell& at(int row, int column) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_known() const { return known_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool cursor_very_visible() const { return cursor_visible_ && cursor_blinks_; }  // the overwrite shape
  bool alternate_screen() const { return alternate_; }
  bool keypad() const { return keypad_; }
  bool mouse() const { return mouse_; }
  bool paste() const { return paste_; }
  const std::vector<std::string>& faults() const { return faults_; }

  // The cells of the terminal where the screen's first `rows` x `columns` cells are shown at
  // (`top`, `left`) against those cells' glyphs and looks; each difference is one line.
  std::vector<std::string> differences(const forms::Screen& screen, int top, int left, int rows, int columns,
                                       forms::ColourMode mode, bool utf8) const;

 private:
  std::size_t control(std::string_view bytes, std::size_t at);
  void control_sequence(std::string_view parameters, char final_byte);
  void select_graphic_rendition(std::string_view parameters);
  void set_mode(std::string_view parameters, bool on);
  void print(char32_t glyph);
  void clear();

  int rows_;
  int columns_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool known_ = true;
  forms::CellLook look_;
  bool cursor_visible_ = true;
  bool cursor_blinks_ = false;
  bool alternate_ = false;
  bool keypad_ = false;
  bool mouse_ = false;
  bool paste_ = false;
  std::vector<std::string> faults_;
};

}  // namespace korvex_test
