#pragma once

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

  // Rows whose positions reach `widest` at most (0 counts as 1).
  explicit HexLayout(std::uint64_t widest);

  int position_cells() const { return position_cells_; }
  // The cell of digit 0 (high) or 1 (low) of byte 0-15, and of its glyph.
  int hex_column(int byte, int digit) const {
    return hex_left_ + byte * kPairCells + (byte >= kBytesPerRow / 2 ? 1 : 0) + digit;
  }
  int glyph_column(int byte) const { return hex_left_ + kHexCells + kGlyphGap + byte; }
  int width() const { return glyph_column(kBytesPerRow - 1) + 1; }

  // The cells of a row that are not blank, each as put(column, byte): the position, the digit
  // pairs and the bytes themselves (the screen draws them as glyphs). The others of the
  // width() cells (the gaps, and the places of the bytes a short row lacks) are blanks;
  // bytes past the 16th are not shown.
  template <typename Put>
  void write_row(std::uint64_t position, std::string_view bytes, Put&& put) const;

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
  static constexpr int kPairCells = 3;  // two digits and the blank after them
  static constexpr int kHexCells = 48;  // 16 pairs with their blanks and the wider gap
  static constexpr int kGlyphGap = 2;   // blanks between the last pair and the glyphs
  int position_cells_;
  int hex_left_;  // the column of the first byte's high digit
};

template <typename Put>
void HexLayout::write_row(std::uint64_t position, std::string_view bytes, Put&& put) const {
  // Painting writes a row for every row in view at every event: nothing is looked up twice.
  constexpr char kDigits[] = "0123456789ABCDEF";
  int at = position_cells_;
  do {
    put(--at, static_cast<char>('0' + position % 10));
    position /= 10;
  } while (position > 0 && at > 0);
  if (position > 0) put(0, '\xAE');  // "«": the position begins further left
  const int count = bytes.size() < kBytesPerRow ? static_cast<int>(bytes.size()) : kBytesPerRow;
  const int glyphs = glyph_column(0);
  for (int i = 0, pair = hex_left_; i < count; ++i, pair += kPairCells) {
    if (i == kBytesPerRow / 2) ++pair;  // the wider gap
    const auto byte = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    put(pair, kDigits[byte >> 4]);
    put(pair + 1, kDigits[byte & 0x0F]);
    put(glyphs + i, static_cast<char>(byte));
  }
}

}  // namespace forms
