/*
 * Sizes the position column from the widest position and maps a clicked column back to a byte and
 * digit.
 */
#include "forms/controls/hex_layout.h"

#include <algorithm>
#include <cstddef>

namespace forms {
namespace {


int decimal_digits(std::uint64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

// A widest position of 4096 takes 4 cells, so the bytes start at column 6.
HexLayout::HexLayout(std::uint64_t widest)
    : position_cells_(std::min(decimal_digits(widest), kMostPositionCells)),
      hex_left_(position_cells_ + (position_cells_ < kMostPositionCells ? 2 : 1)) {}

HexLayout::Spot HexLayout::spot_at(int column) const {
  if (column >= glyph_column(0) - 1) return {std::clamp(column - glyph_column(0), 0, kBytesPerRow - 1), 0, true};
  // Going from the right, the first byte starting at or before the column is the one hit.
  for (int byte = kBytesPerRow - 1; byte >= 0; --byte) {
    if (column >= hex_column(byte, 0)) return {byte, std::min(column - hex_column(byte, 0), 1), false};
  }
  return {0, 0, false};
}

}  // namespace forms
