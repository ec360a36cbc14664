#pragma once

#include <cstdint>
#include <string>

// The part that Open File, Next and Prev share once the file is open.
namespace korvex {

class KorvexForm;

// The file a load opened: the DOS name it resolved and the host path that led to.
struct OpenedFile {
  std::string name_resolved;
  std::string host_path;
};

// With `file` open on `channel`: text1 = the block of at most `limit` bytes from `first`,
// the channel closed, start_byte, amount and end_byte written, the first character (or the
// empty readings) shown, the focus in text1, stat "READY", and the load recorded.
void load_block(KorvexForm& window, int channel, const OpenedFile& file, std::int64_t first, std::int64_t limit);

}  // namespace korvex
