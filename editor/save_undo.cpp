#include <cstdint>
#include <string>

#include "editor/korvex_form.h"
#include "editor/write_back.h"
#include "editor/write_back_questions.h"
#include "forms/controls/message_box.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;  // the write-back's
constexpr const char* kTitle = "Undo";

// Opens the saved file and asks again when it is not as the Save left it; false when the
// answer was No (nothing open).
bool open_as_saved(KorvexForm& window, const SaveStep& saved) {
  forms::FileChannels& files = window.app().files();
  files.open_binary_host(kChannel, saved.host_path);
  // Asked of the descriptor the bytes go through, as the write-back asks.
  if (files.identity(kChannel) == saved.written ||
      forms::ask_yes_no(window.app(), changed_since_save_question(saved.dos_name))) {
    return true;
  }
  files.discard(kChannel);
  return false;
}

}  // namespace

bool put_back_saved_bytes(KorvexForm& window, const SaveStep& saved) {
  forms::App& app = window.app();
  if (!forms::ask_yes_no(app, put_back_question(saved.count, saved.dos_name))) return false;
  forms::FileChannels& files = app.files();
  if (!files.identity_at(saved.host_path)) {
    app.message_box(gone_since_save_notice(saved.dos_name), 0, kTitle);
    return false;
  }
  window.stat->set_caption("PLEASE WAIT");
  if (!open_as_saved(window, saved)) {
    window.stat->set_caption("READY");
    return false;
  }
  for (std::size_t i = 0; i < saved.former_bytes.size(); ++i) {
    files.put_byte(kChannel, saved.start + static_cast<std::int64_t>(i), static_cast<std::uint8_t>(saved.former_bytes[i]));
  }
  if (saved.start + saved.count - 1 > saved.former_length) files.cut(kChannel, saved.former_length);
  const forms::FileIdentity written = files.identity(kChannel);
  // The bytes reach the disk here and are checked; a failure puts the saved ones back.
  files.close(kChannel);
  LoadRecord record = saved.record_before;
  record.identity = identity_after_write(files, saved.host_path, written, saved.written);
  window.set_load_record(std::move(record));
  window.stat->set_caption("READY");
  return true;
}

}  // namespace korvex
