#pragma once

#include <cstdint>

// The memory block's marks of the bytes that differ from the file it is compared with.
namespace korvex {

class KorvexForm;

// Holds the block against the compared file's bytes at the same positions (text1's
// counterpart), or marks nothing when no file is compared or the compared file cannot be
// read. Every load of a block does it, before its figures change, for the block from
// 1-based `block_start`; without it, start_byte says where the block starts.
void show_differences(KorvexForm& window, std::int64_t block_start);
void show_differences(KorvexForm& window);

// After a change of the block: reads more of the compared file when the block has grown past
// the bytes it holds the block against.
void follow_block_growth(KorvexForm& window);

}  // namespace korvex
