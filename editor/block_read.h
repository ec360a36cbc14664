#pragma once

#include <cstdint>

#include "forms/dos/channels.h"
#include "forms/controls/text_box.h"

// The block read shared by every load: bytes of a file read one at a time and appended to
// text1 in one step.
namespace korvex {

// The most bytes a block holds: what every load reads at once.
inline constexpr std::int64_t kBlockLimit = 1000;

struct BlockRead {
  std::int64_t count;          // bytes appended, 0 to the limit
  std::int64_t last_position;  // first + count - 1: the block's last byte (first - 1 when empty)
};

// Reads from the file open on `channel`, from 1-based `first` on, until a read finds no byte
// or `limit` bytes are in, and appends the bytes to the text of `text1`. When the limit stops
// it, one byte past the block has been read and not appended. When a read fails, the bytes
// read before it are appended before the error passes on.
BlockRead read_block(forms::FileChannels& files, int channel, forms::TextBox& text1, std::int64_t first,
                     std::int64_t limit);

}  // namespace korvex
