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

std::int64_t read_block(forms::FileChannels& files, int channel, forms::TextBox& text1, std::int64_t first,
                     std::int64_t limit) {
  AppendOnExit read{text1, {}};
  const std::size_t wanted = limit > 0 ? static_cast<std::size_t>(limit) : 0;
  read.bytes.reserve(wanted);
  const std::size_t count = wanted > 0 ? files.get_bytes(channel, first, wanted, read.bytes) : 0;
  // The end shows only as a read that found nothing: a block that is full still reads the
  // byte after it, as reading byte by byte until the limit does.
  if (count == wanted) files.get_byte(channel, first + static_cast<std::int64_t>(count));
  return static_cast<std::int64_t>(count);
}

}  // namespace korvex
