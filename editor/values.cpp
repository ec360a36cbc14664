#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/block_at.h"
#include "editor/caret_values.h"
#include "editor/go_to.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/values_box.h"
#include "editor/window_errors.h"
#include "forms/core/errors.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;
constexpr std::size_t kValueBytes = 8;  // the widest value's

// Up to `count` bytes of the file on disk from `position` on; none when the file is gone.
std::string file_bytes(KorvexForm& window, std::int64_t position, std::size_t count) {
  std::string bytes;
  forms::FileChannels& files = window.app().files();
  try {
    files.open_binary_read_only(kChannel, place_for_loaded_file(window));
  } catch (const forms::RuntimeError& error) {
    if (error.number() == forms::kFileNotFound) return bytes;
    throw;
  }
  files.get_bytes(kChannel, position, count, bytes);
  files.close(kChannel);
  return bytes;
}

// The bytes from the caret on as a write-back would leave them: the block's own (with its
// edits) up to its end, then the file's after the block's place.
std::string bytes_from_caret(KorvexForm& window, std::size_t count) {
  const std::string& block = window.text1->text();
  const auto caret = static_cast<std::size_t>(window.text1->selection_start());
  std::string bytes = block.substr(std::min(caret, block.size()), count);
  if (bytes.size() < count) {
    const std::int64_t block_start = caret_position(window) - static_cast<std::int64_t>(caret);
    bytes += file_bytes(window, block_start + static_cast<std::int64_t>(block.size()), count - bytes.size());
  }
  return bytes;
}

void show_values_at_caret(KorvexForm& window) {
  if (window.hold_filename->caption().empty()) {
    window.app().message_box("Open a file first: the values are read at the caret in the open file", 0,
                             "Values at the Caret");
    return;
  }
  const std::string bytes = bytes_from_caret(window, kValueBytes);
  const std::optional<ValueToGoTo> go = show_values(window.app(), caret_values(caret_position(window), bytes));
  if (!go) return;
  go_to_position(window, unsigned_value(bytes, go->kind == ValueKind::kU32 ? 4 : 8, go->little_endian));
}

}  // namespace

void values_key(KorvexForm& window) {
  run_window_handler(window, [&window] { show_values_at_caret(window); });
}

}  // namespace korvex
