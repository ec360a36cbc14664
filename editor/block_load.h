#pragma once

#include <cstdint>

#include "forms/dos/file_place.h"

// The part that Open File, Next and Prev share once the file is open.
namespace korvex {

class KorvexForm;

// The steps every load takes with the file at `place` open on `channel`: text1 = the block
// of at most `limit` bytes from `first`, the channel closed, the differences from a compared
// file found, start_byte, amount and end_byte written, and the load recorded under
// hold_filename's caption.
void fill_block(KorvexForm& window, int channel, const forms::FilePlace& place, std::int64_t first,
                std::int64_t limit);

// fill_block, then the first character (or the empty readings) shown, the focus in text1 and
// stat "READY".
void load_block(KorvexForm& window, int channel, const forms::FilePlace& place, std::int64_t first,
                std::int64_t limit);

}  // namespace korvex
