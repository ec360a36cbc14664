#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The rows of a text box's hex view: 16 bytes to a row, each row the file position of its
// first byte right-aligned to the widest position, the 16 bytes as upper-case hexadecimal
// digit pairs with a wider gap after the eighth, and the same 16 bytes as their glyphs:
//
//   "   1  48 65 6C 6C 6F 2C 20 4B  4F 52 56 45 58 21 0D 0A  Hello, KORVEX!♪◙"
//
// A row takes at most 78 cells. Positions of up to 10 digits have two blanks after them,
// of 11 digits (up to 99,999,999,999, which covers 64 GiB) one; a wider position (a 64-bit
// file reaches 19 digits) shows "«" and its last 10 digits, the rest being the same for
// every row of a block and shown by the window's figures.
namespace forms {

class HexLayout {
 public:
  static constexpr int kBytesPerRow = 16;
  static constexpr int kMostPositionCells = 11;
  static constexpr int kMostWidth = 78;
  using Cells = std::array<char, kMostWidth>;

  // Rows whose positions reach `widest` at most (0 counts as 1).
  explicit HexLayout(std::uint64_t widest);

  int position_cells() const { return position_cells_; }
  int hex_column(int byte, int digit) const;  // the cell of digit 0 (high) or 1 (low) of byte 0-15
  int glyph_column(int byte) const;
  int width() const { return glyph_column(kBytesPerRow - 1) + 1; }

  // A whole row into the first width() cells: the position, the digit pairs and the bytes
  // themselves (the screen draws them as glyphs). A short row leaves blanks for its missing
  // bytes; bytes past the 16th are not shown.
  void write_row(Cells& cells, std::uint64_t position, std::string_view bytes) const;

  // What a click in a column of a row names: the byte of the row (0-15), the digit (0 high,
  // 1 low) and whether it lies in the glyphs. Cells between bytes name the byte to their
  // left; cells before the first byte name the first, cells after the last the last.
  struct Spot {
    int byte = 0;
    int digit = 0;
    bool glyphs = false;
    bool operator==(const Spot&) const = default;
  };
  Spot spot_at(int column) const;

 private:
  int position_cells_;
  int hex_left_;  // the column of the first byte's high digit
};

}  // namespace forms
