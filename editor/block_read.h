#pragma once

#include <cstdint>

#include "forms/dos/channels.h"
#include "forms/controls/text_box.h"

// The block read shared by every load: bytes of a file appended to text1 one at a time.
namespace korvex {

// The most bytes a block holds: what every load reads at once.
inline constexpr std::int64_t kBlockLimit = 1000;

struct BlockRead {
  std::int64_t count;          // bytes appended, 0 to the limit
  std::int64_t last_position;  // first + count - 1: the block's last byte (first - 1 when empty)
};

// Reads from the file open on `channel`, from 1-based `first` on, appending each byte to the
// text of `text1` until a read finds no byte or `limit` bytes are in. When the limit stops
// it, one byte past the block has been read and not appended.
BlockRead read_block(forms::FileChannels& files, int channel, forms::TextBox& text1, std::int64_t first,
                     std::int64_t limit);

}  // namespace korvex
