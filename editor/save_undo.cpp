#include <cstdint>
#include <string>

#include "editor/korvex_form.h"
#include "editor/read_only.h"
#include "editor/write_back.h"
#include "editor/write_back_questions.h"
#include "forms/controls/message_box.h"
#include "forms/dos/binary_file.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;  // the write-back's
constexpr const char* kTitle = "Undo";

enum class Opened { kAgreed, kDeclined, kGone };

// Opens the saved file through the directory the load held and asks again when it is not as
// the Save left it (`agreed`: what the user agreed to write into so far). After the answer
// the disk is looked at again, as the write-back does: a file replaced or changed while the
// question waited is asked about anew.
Opened open_as_saved(KorvexForm& window, const SaveStep& saved, forms::FileIdentity& agreed) {
  forms::FileChannels& files = window.app().files();
  for (;;) {
    if (!files.identity_in(saved.place)) return Opened::kGone;
    files.open_binary_at(kChannel, saved.place);
    if (files.created(kChannel)) {
      files.discard(kChannel);
      return Opened::kGone;  // removed between the look and the open
    }
    // Asked of the descriptor the bytes go through, as the write-back asks.
    const forms::FileIdentity now = files.identity(kChannel);
    if (now != agreed) {
      if (!forms::ask_yes_no(window.app(), changed_since_save_question(saved.dos_name))) {
        files.discard(kChannel);
        return Opened::kDeclined;
      }
      agreed = now;
    }
    if (files.identity_if_still_named(kChannel) == agreed) return Opened::kAgreed;
    files.discard(kChannel);
  }
}

void put_former_bytes(forms::FileChannels& files, const SaveStep& saved) {
  for (std::size_t i = 0; i < saved.former_bytes.size(); ++i) {
    files.put_byte(kChannel, saved.start + static_cast<std::int64_t>(i), static_cast<std::uint8_t>(saved.former_bytes[i]));
  }
  if (saved.start + saved.count - 1 > saved.former_length) files.cut(kChannel, saved.former_length);
}

}  // namespace

bool put_back_saved_bytes(KorvexForm& window, const SaveStep& saved) {
  forms::App& app = window.app();
  if (refused_as_read_only(window)) return false;
  if (!forms::ask_yes_no(app, put_back_question(saved.count, saved.dos_name))) return false;
  forms::FileChannels& files = app.files();
  window.stat->set_caption("PLEASE WAIT");
  forms::FileIdentity agreed = saved.written;
  for (;;) {
    const Opened opened = open_as_saved(window, saved, agreed);
    if (opened != Opened::kAgreed) {
      if (opened == Opened::kGone) app.message_box(gone_since_save_notice(saved.dos_name), 0, kTitle);
      window.stat->set_caption("READY");
      return false;
    }
    put_former_bytes(files, saved);
    const forms::FileIdentity written = files.identity(kChannel);
    try {
      // The bytes reach the disk here, journalled and checked; a failure puts the saved ones back.
      files.close(kChannel);
    } catch (const forms::FileReplaced&) {
      continue;  // replaced right before the first byte: nothing was written; asked anew
    }
    LoadRecord record = saved.record_before;
    record.identity = identity_after_write(files, saved.place, written, saved.written);
    window.set_load_record(std::move(record));
    window.stat->set_caption("READY");
    return true;
  }
}

}  // namespace korvex
