#pragma once

#include <cstdint>

#include "forms/dos/channels.h"
#include "forms/controls/text_box.h"

// The block read shared by every load: the bytes of a file read in one call and appended to
// text1 in one step.
namespace korvex {

// The most bytes a block holds: what every load reads at once.
inline constexpr std::int64_t kBlockLimit = 1000;

// Reads from the file open on `channel`, from 1-based `first` on, until a read finds no byte
// or `limit` bytes are in, and appends the bytes to the text of `text1`. When the limit stops
// it, one byte past the block has been read and not appended. When a read fails, the bytes
// read before it are appended before the error passes on. Returns how many bytes were
// appended, 0 to the limit.
std::int64_t read_block(forms::FileChannels& files, int channel, forms::TextBox& text1, std::int64_t first,
                     std::int64_t limit);

}  // namespace korvex
