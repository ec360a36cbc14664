#pragma once

#include <cstdint>

#include "editor/block_read.h"

// Reaching a position of the file: Go To and Find.
namespace korvex {

class KorvexForm;

// The first byte of the block that holds 1-based `position`, on the grid that Next and Prev
// walk from position 1: 1, 1001, 2001 and so on.
constexpr std::int64_t block_start_holding(std::int64_t position) {
  return (position - 1) / kBlockLimit * kBlockLimit + 1;
}

// Loads the block that holds `position` as Next loads a block (stat, channel 2, the figures,
// the inspector on the first byte, the focus, "READY"); then selects the `length` bytes
// from `position` on as far as the block holds them, the caret on the first, and inspects
// that byte.
void load_block_at(KorvexForm& window, std::int64_t position, std::int64_t length = 0);

// The file position of the caret: start_byte and the caret's offset in the block.
std::int64_t caret_position(const KorvexForm& window);

}  // namespace korvex
