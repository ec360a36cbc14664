#include "forms/controls/hex_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace forms {
namespace {

constexpr int kPairCells = 3;       // two digits and the blank after them
constexpr int kHexCells = 48;       // 16 pairs with their blanks and the wider gap
constexpr int kGlyphGap = 2;        // blanks between the last pair and the glyphs
constexpr char kCutStartMark = '\xAE';  // "«": the position begins further left
constexpr char kDigits[] = "0123456789ABCDEF";

int decimal_digits(std::uint64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

HexLayout::HexLayout(std::uint64_t widest)
    : position_cells_(std::min(decimal_digits(widest), kMostPositionCells)),
      hex_left_(position_cells_ + (position_cells_ < kMostPositionCells ? 2 : 1)) {}

int HexLayout::hex_column(int byte, int digit) const {
  return hex_left_ + byte * kPairCells + (byte >= kBytesPerRow / 2 ? 1 : 0) + digit;
}

int HexLayout::glyph_column(int byte) const { return hex_left_ + kHexCells + kGlyphGap + byte; }

void HexLayout::write_row(Cells& cells, std::uint64_t position, std::string_view bytes) const {
  cells.fill(' ');
  // The position right-aligned, its start cut where it is wider than the field.
  int at = position_cells_;
  do {
    cells[static_cast<std::size_t>(--at)] = static_cast<char>('0' + position % 10);
    position /= 10;
  } while (position > 0 && at > 0);
  if (position > 0) cells[0] = kCutStartMark;
  // Painting writes a row for every row in view at every event: pointers, not columns.
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(kBytesPerRow));
  char* pair = cells.data() + hex_left_;
  for (std::size_t i = 0; i < count; ++i, pair += kPairCells) {
    if (i == kBytesPerRow / 2) ++pair;  // the wider gap
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    pair[0] = kDigits[byte >> 4];
    pair[1] = kDigits[byte & 0x0F];
  }
  std::memcpy(cells.data() + glyph_column(0), bytes.data(), count);
}

HexLayout::Spot HexLayout::spot_at(int column) const {
  if (column >= glyph_column(0) - 1) return {std::clamp(column - glyph_column(0), 0, kBytesPerRow - 1), 0, true};
  for (int byte = kBytesPerRow - 1; byte >= 0; --byte) {
    if (column >= hex_column(byte, 0)) return {byte, std::min(column - hex_column(byte, 0), 1), false};
  }
  return {0, 0, false};
}

}  // namespace forms
