#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "forms/core/backend.h"
#include "forms/core/screen.h"
#include "forms/terminal/terminal_cells.h"

// The bytes that bring a terminal from what it shows to a new virtual screen: only the cells
// that changed, each attribute and colour sent only when it changes, the cursor moved only
// when it is not already where the next cell goes. One present is one string, written at once.
namespace forms {

// The terminal's control strings the output uses (from its terminfo entry).
struct TerminalCodes {
  std::string reset;                     // all attributes off (sgr0)
  std::string bold;
  std::string reverse;
  std::function<std::string(int colour)> fore;  // set the foreground to a terminal colour number
  std::function<std::string(int colour)> back;  // set the background
  std::function<std::string(int row, int column)> move;      // cursor to a terminal cell
  std::function<std::string(int column)> move_in_row;        // empty when the terminal has none
};

// How a cell looks on the terminal: colour numbers (-1: the mode shows none) and attributes.
struct CellLook {
  short fore = -1;
  short back = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};
CellLook look_of(std::uint8_t fore, std::uint8_t back, ColourMode mode);

class TerminalOutput {
 public:
  TerminalOutput(TerminalCodes codes, ColourMode mode, bool utf8);

  // The bytes that show `screen` (placed at `top`, `left` on the terminal, its first `rows`
  // x `columns` cells) where the terminal shows `front` (nothing known: every cell is sent),
  // and then put the cursor at `cursor` (screen coordinates) when one is given.
  std::string update(const Screen* front, const Screen& screen, int top, int left, int rows, int columns,
                     const std::optional<Cursor>& cursor);

  // After anything else wrote to the terminal: the cursor and the attributes are unknown.
  void forget() {
    row_ = -1;
    look_.reset();
  }

 private:
  bool tail_can_go_first(const Screen& screen, int top, int left, int row, int tail_start) const;
  void fill_gap(std::string& out, const Screen& screen, int top, int left, int row, int column);
  void put(std::string& out, int row, int column, const Cell& cell, int right);
  template <typename Changed, typename InTail>
  int send_run(std::string& out, const Screen& screen, const Changed& changed, const InTail& in_tail, int top,
               int left, int row, int column, int columns);
  void move_to(std::string& out, int row, int column);
  const std::string& move_code(int row, int column);
  static const std::string& colour_code(std::array<std::optional<std::string>, 16>& filled,
                                        const std::function<std::string(int)>& fill, short colour);
  const std::string& move_in_row_code(int column);
  void set_look(std::string& out, const CellLook& look);
  void glyph(std::string& out, std::uint8_t byte) const;
  const CellLook& look(const Cell& cell) const { return looks_[(cell.fore & 15u) << 4 | (cell.back & 15u)]; }

  // A glyph's bytes as the terminal takes them, at most three.
  struct GlyphBytes {
    std::array<char, 3> bytes;
    std::uint8_t length;
  };

  TerminalCodes codes_;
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
