#pragma once

#include <cstdint>
#include <string_view>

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

// Selects as load_block_at does, but keeps the memory block as it is where one of its cells
// stands for `position` (start_byte and on). Elsewhere it loads the block that holds it, after
// asking, in a Yes/No box titled `title`, when the block holds edits not written back.
// Returns false when that answer was No: then nothing changed.
bool reach_position(KorvexForm& window, std::int64_t position, std::int64_t length, std::string_view title);

// Reaches `position` as reach_position does; where that moved the caret, the position it
// left (inspected_position) is remembered for going back with Alt+Left.
bool jump_to(KorvexForm& window, std::int64_t position, std::int64_t length, std::string_view title);

// Remembers where the caret is now (inspected_position) for going back with Alt+Left; for
// a jump made by other means than jump_to. Does nothing while no file is loaded.
void remember_caret(KorvexForm& window);

// The file position of the caret: start_byte and the caret's offset in the block.
std::int64_t caret_position(const KorvexForm& window);

// The file position of the byte the inspector describes: the caret's, or the block's last
// byte when the caret stands after it (start_byte on an empty block).
std::int64_t inspected_position(const KorvexForm& window);

// The question asked before edits not written back are dropped.
inline constexpr std::string_view kDropEditsQuestion =
    "The memory block has changes that are not written back. Drop them and go on?";

}  // namespace korvex
