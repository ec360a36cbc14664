#pragma once

#include <cstdint>

#include "forms/dos/file_place.h"

// The part that Open File, Next and Prev share once the file is open.
namespace korvex {

class KorvexForm;

// With the file at `place` open on `channel`: text1 = the block of at most `limit` bytes
// from `first`, the channel closed, start_byte, amount and end_byte written, the first
// character (or the empty readings) shown, the focus in text1, stat "READY", and the load
// recorded.
void load_block(KorvexForm& window, int channel, const forms::FilePlace& place, std::int64_t first,
                std::int64_t limit);

}  // namespace korvex
