#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "forms/core/backend.h"
#include "forms/core/screen.h"
#include "forms/terminal/terminal_description.h"

// The bytes that bring a terminal from what it shows to a new virtual screen: only the cells
// that changed, each attribute and colour sent only when it changes, the cursor moved only
// when it is not already where the next cell goes. One present is one string, written at once.
namespace forms {

// The glyph drawn for a byte: its code page 850 glyph on a UTF-8 terminal, else an ASCII
// stand-in. Never a control character.
char32_t shown_glyph(std::uint8_t byte, bool utf8);

// The terminal's colour number for a palette colour (0-15): the palette counts blue, green,
// cyan, red ..., the terminal red, green, yellow, blue ...; bright ones add 8 on both.
short terminal_colour(std::uint8_t palette_colour);

// How a cell looks on the terminal: colour numbers (-1: the mode shows none) and attributes.
struct CellLook {
  short fore = -1;
  short back = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};
CellLook look_of(std::uint8_t fore, std::uint8_t back, ColourMode mode);

// One present: the virtual screen, what the terminal shows of it now, where it stands on the
// terminal and how much of it shows, and where the cursor goes.
struct Frame {
  const Screen& screen;
  const Screen* front = nullptr;  // nothing known: every cell is sent
  int top = 0;                    // terminal cell of the screen's top-left cell
  int left = 0;
  int rows = 0;                   // the first `rows` x `columns` cells of the screen are shown
  int columns = 0;
  std::optional<Cursor> cursor;   // screen coordinates; none: the cursor goes nowhere
};

class TerminalOutput {
 public:
  // Uses the description's cell strings: colours, attributes and moves.
  TerminalOutput(const TerminalDescription& description, bool utf8);

  // The bytes that show `frame.screen` where the terminal shows `frame.front`, then put the
  // cursor at `frame.cursor` when there is one.
  std::string update(const Frame& frame);

  // After anything else wrote to the terminal: the cursor and the attributes are unknown.
  void forget() {
    row_ = -1;
    look_.reset();
  }

 private:
  // The run of changed cells that ends right before the cursor: what was just typed.
  struct Tail {
    int row = -1;
    int start = 0;    // its first column
    int end = 0;      // the cursor's column
    bool first = false;  // sent before everything else rather than after it
    bool holds(int r, int column) const { return r == row && column >= start && column < end; }
  };
  Tail plan_tail(const Frame& frame) const;
  void send_tail(std::string& out, const Frame& frame, const Tail& tail);
  int send_run(std::string& out, const Frame& frame, const Tail& tail, int row, int column);
  void fill_gap(std::string& out, const Frame& frame, int row, int column);
  void put(std::string& out, int row, int column, const Cell& cell, int right);
  void move_to(std::string& out, int row, int column);
  const std::string& move_code(int row, int column);
  const std::string& move_in_row_code(int column);
  static const std::string& colour_code(std::array<std::optional<std::string>, 16>& filled,
                                        const std::function<std::string(int)>& fill, short colour);
  void set_look(std::string& out, const CellLook& look);
  void glyph(std::string& out, std::uint8_t byte) const;
  const CellLook& look(const Cell& cell) const { return looks_[(cell.fore & 15u) << 4 | (cell.back & 15u)]; }

  // A glyph's bytes as the terminal takes them, at most three.
  struct GlyphBytes {
    std::array<char, 3> bytes;
    std::uint8_t length;
  };

  TerminalDescription description_;
  std::array<CellLook, 256> looks_;    // by foreground * 16 + background
  std::array<GlyphBytes, 256> glyphs_;  // by byte
  std::array<std::optional<std::string>, 16> fore_codes_;  // filled in on first use
  std::array<std::optional<std::string>, 16> back_codes_;
  std::unordered_map<int, std::string> moves_;         // by row * 65536 + column
  std::unordered_map<int, std::string> moves_in_row_;  // by column
  int row_ = -1;  // the terminal's cursor (terminal cells); -1 when not known
  int column_ = 0;
  std::optional<CellLook> look_;  // the attributes in force; none when not known
};

}  // namespace forms
