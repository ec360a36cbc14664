#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "editor/write_back.h"

#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/load_record.h"
#include "editor/window_errors.h"
#include "editor/write_back_questions.h"
#include "forms/controls/message_box.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;

bool confirmed(KorvexForm& window, const std::optional<std::string>& question) {
  return !question || forms::ask_yes_no(window.app(), *question);
}

// Opens the file the block was read from and asks first wherever the write would not simply
// put the block's bytes back in their place; false when the answer was No (nothing open).
bool open_and_confirm(KorvexForm& window, const LoadRecord& record, const BlockWrite& write) {
  forms::FileChannels& files = window.app().files();
  const std::string& name = window.hold_filename->caption();
  const bool there = files.identity_at(record.host_path).has_value();
  if (!there && !confirmed(window, missing_file_question(name))) return false;
  files.open_binary_host(kChannel, record.host_path);
  // Asked of the descriptor the bytes go through, so that no other file gets them unasked.
  const forms::FileIdentity now = files.identity(kChannel);
  const bool asked_already = !there;
  if ((asked_already || now == record.identity || confirmed(window, changed_file_question(name))) &&
      confirmed(window, block_question(write, record, files.length(kChannel)))) {
    return true;
  }
  files.discard(kChannel);
  return false;
}

// After a write: the file as it is now is the one the next write-back expects, and the
// block is what it holds.
void record_write(KorvexForm& window, const BlockWrite& write, const forms::FileIdentity& written) {
  LoadRecord record = *window.load_record();
  record.identity = identity_after_write(window.app().files(), record.host_path, written, record.identity);
  record.block_start = write.start;
  record.block_length = write.count;
  record.block_text = window.text1->text();
  window.set_load_record(std::move(record));
}

void put_block(KorvexForm& window, const BlockWrite& write) {
  forms::FileChannels& files = window.app().files();
  const std::string& block = window.text1->text();
  for (std::int64_t k = 1; k <= write.count; ++k) {
    files.put_byte(kChannel, write.start + k - 1, forms::one_byte_field(forms::substring(block, k, 1)));
  }
}

// What undoing the write needs, read before it; none when the file cannot be read.
std::optional<SaveStep> former_state(KorvexForm& window, const LoadRecord& record, const BlockWrite& write) {
  forms::FileChannels& files = window.app().files();
  if (!files.can_read(kChannel)) return std::nullopt;
  SaveStep saved{window.hold_filename->caption(), record.host_path, write.start, write.count, {},
                 files.length(kChannel), {}, record};
  files.get_bytes(kChannel, write.start, static_cast<std::size_t>(write.count), saved.former_bytes);
  return saved;
}

}  // namespace

forms::FileIdentity identity_after_write(forms::FileChannels& files, const std::string& host_path,
                                         const forms::FileIdentity& written, const forms::FileIdentity& before) {
  const auto now = files.identity_at(host_path);
  return now && now->same_file(written) ? *now : before;
}

// byte_in_mem is the length the inspector last showed, so after Clear the old block's place
// is filled with blanks; a character the text no longer has reaches the one-byte field as a
// blank too.
WriteBackResult write_back(KorvexForm& window) {
  window.stat->set_caption("PLEASE WAIT");
  const double count = figure(*window.byte_in_mem);
  forms::FileChannels& files = window.app().files();
  const BlockWrite write{forms::round_to_whole(figure(*window.start_byte)),
                         count >= 1 ? static_cast<std::int64_t>(count) : 0,
                         static_cast<std::int64_t>(window.text1->text().size())};
  const LoadRecord* record = current_load(window);
  WriteBackResult result{true, std::nullopt};
  if (record == nullptr) {
    files.open_binary(kChannel, window.hold_filename->caption());
    put_block(window, write);
    files.close(kChannel);
  } else if (open_and_confirm(window, *record, write)) {
    result.saved = former_state(window, *record, write);
    put_block(window, write);
    const forms::FileIdentity written = files.identity(kChannel);
    // The bytes reach the disk here and are checked; a failure puts the old ones back.
    files.close(kChannel);
    record_write(window, write, written);
    if (result.saved) result.saved->written = window.load_record()->identity;
  } else {
    result.written = false;
  }
  window.stat->set_caption("READY");
  return result;
}

void save_click(KorvexForm& window) {
  run_window_handler(window, [&window] {
    WriteBackResult result = write_back(window);
    if (!result.saved) return;
    Step step;
    step.kind = StepKind::kSave;
    step.save = std::make_shared<SaveStep>(std::move(*result.saved));
    window.history.record(std::move(step));
  });
}

}  // namespace korvex
