#include "editor/block_read.h"

#include <string>

namespace korvex {

namespace {

// Appends the bytes on every way out, so that a failed read leaves text1 as a byte-by-byte
// append would have.
struct AppendOnExit {
  forms::TextBox& text1;
  std::string bytes;
  ~AppendOnExit() {
    if (!bytes.empty()) text1.set_text(text1.text() + bytes);
  }
};

}  // namespace

BlockRead read_block(forms::FileChannels& files, int channel, forms::TextBox& text1, std::int64_t first,
                     std::int64_t limit) {
  AppendOnExit read{text1, {}};
  if (limit > 0) read.bytes.reserve(static_cast<std::size_t>(limit));
  std::int64_t position = first;
  std::int64_t count = 1;
  for (;;) {
    const std::uint8_t byte = files.get_byte(channel, position);
    // The end shows only as a read that found nothing, so the file's last byte still counts.
    if (files.end_of_file(channel) || count > limit) break;
    ++position;
    ++count;
    read.bytes.push_back(static_cast<char>(byte));
  }
  return {count - 1, position - 1};
}

}  // namespace korvex
