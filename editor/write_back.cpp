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
#include "editor/read_only.h"
#include "editor/window_errors.h"
#include "editor/write_back_questions.h"
#include "forms/controls/message_box.h"
#include "forms/core/text.h"
#include "forms/dos/binary_file.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;

bool confirmed(KorvexForm& window, const std::optional<std::string>& question) {
  return !question || forms::ask_yes_no(window.app(), *question);
}

// What the user agreed to so far in one write-back: the file as it was when they agreed to
// write into it, and the block question, once answered.
struct Agreement {
  forms::FileIdentity file;
  bool block = false;
};

// Opens the file the block was read from, through the directory the load held, and asks
// first wherever the write would not simply put the block's bytes back in their place.
// After every answer the disk is looked at again: when the name no longer leads to the
// file opened, or that file changed, while a question waited, the question about the file
// is asked anew (the missing-file one when it is gone). The file's identity once it is open
// and agreed to; nullopt when an answer was No (nothing open).
std::optional<forms::FileIdentity> open_and_confirm(KorvexForm& window, const LoadRecord& record,
                                                    const BlockWrite& write, Agreement& agreed) {
  forms::FileChannels& files = window.app().files();
  const std::string& name = window.hold_filename->caption();
  const auto declined = [&files](bool asked_yes) {
    if (!asked_yes) files.discard(kChannel);
    return !asked_yes;
  };
  for (;;) {
    const bool there = files.identity_in(record.place).has_value();
    if (!there && !confirmed(window, missing_file_question(name))) return std::nullopt;
    // Asked of the descriptor the bytes go through, so that no other file gets them unasked.
    files.open_binary_at(kChannel, record.place);
    const forms::FileIdentity now = files.identity(kChannel);
    std::int64_t length = now.size;  // nothing is written yet: the file's length is its size
    if (!there && files.created(kChannel)) {
      agreed.file = now;  // made anew just now, as the answer asked
    } else if (now != agreed.file) {
      if (declined(confirmed(window, changed_file_question(name)))) return std::nullopt;
      agreed.file = now;
      length = files.length(kChannel);  // as it is after the answer
    }
    if (!agreed.block) {
      if (declined(confirmed(window, block_question(write, record, length)))) return std::nullopt;
      agreed.block = true;
    }
    const std::optional<forms::FileIdentity> named = files.identity_if_still_named(kChannel);
    if (named && *named == agreed.file) return named;
    files.discard(kChannel);
  }
}

// After a write: the file as it is now is the one the next write-back expects, and the
// block is what it holds.
void record_write(KorvexForm& window, const BlockWrite& write, const forms::FileIdentity& written) {
  LoadRecord record = *window.load_record();
  record.identity = identity_after_write(window.app().files(), record.place, written, record.identity);
  record.block_start = write.start;
  record.block_length = write.count;
  record.block_as_read = window.text1->text().substr(0, static_cast<std::size_t>(write.count));
  window.set_load_record(std::move(record));
}

void put_block(KorvexForm& window, const BlockWrite& write) {
  forms::FileChannels& files = window.app().files();
  const std::string& block = window.text1->text();
  for (std::int64_t k = 1; k <= write.count; ++k) {
    files.put_byte(kChannel, write.start + k - 1, forms::one_byte_field(forms::substring(block, k, 1)));
  }
}

// What undoing the write needs, read through the open channel before it (`opened`: the file
// as it was agreed to, nothing written yet); none when the file cannot be read.
std::optional<SaveStep> former_state(KorvexForm& window, const LoadRecord& record, const BlockWrite& write,
                                     const forms::FileIdentity& opened) {
  forms::FileChannels& files = window.app().files();
  if (!files.can_read(kChannel)) return std::nullopt;
  SaveStep saved{window.hold_filename->caption(), record.place, write.start, write.count, {},
                 opened.size, {}, record};
  files.get_bytes(kChannel, write.start, static_cast<std::size_t>(write.count), saved.former_bytes);
  return saved;
}

}  // namespace

forms::FileIdentity identity_after_write(forms::FileChannels& files, const forms::FilePlace& place,
                                         const forms::FileIdentity& written, const forms::FileIdentity& before) {
  const auto now = files.identity_in(place);
  return now && now->same_file(written) ? *now : before;
}

// byte_in_mem is the length the inspector last showed, so after Clear the old block's place
// is filled with blanks; a character the text no longer has reaches the one-byte field as a
// blank too.
WriteBackResult write_back(KorvexForm& window) {
  if (refused_as_read_only(window)) return {false, std::nullopt};
  window.stat->set_caption("PLEASE WAIT");
  const double count = figure(*window.byte_in_mem);
  forms::FileChannels& files = window.app().files();
  const BlockWrite write{forms::round_to_whole(figure(*window.start_byte)),
                         count >= 1 ? static_cast<std::int64_t>(count) : 0,
                         static_cast<std::int64_t>(window.text1->text().size())};
  const LoadRecord* record = current_load(window);
  if (record == nullptr) {
    files.open_binary(kChannel, window.hold_filename->caption());
    put_block(window, write);
    files.close(kChannel);
    window.stat->set_caption("READY");
    return {true, std::nullopt};
  }
  Agreement agreed{record->identity};
  for (;;) {
    // The file as it was agreed to: the bytes below are only collected until the close.
    const std::optional<forms::FileIdentity> written = open_and_confirm(window, *record, write, agreed);
    if (!written) {
      window.stat->set_caption("READY");
      return {false, std::nullopt};
    }
    WriteBackResult result{true, former_state(window, *record, write, *written)};
    put_block(window, write);
    try {
      // The bytes reach the disk here, journalled and checked; a failure puts the old ones back.
      files.close(kChannel);
    } catch (const forms::FileReplaced&) {
      // Replaced or removed right before the first byte: nothing was written. Asked about
      // the file found now; the block's question stays answered.
      continue;
    }
    record_write(window, write, *written);
    if (result.saved) result.saved->written = window.load_record()->identity;
    window.stat->set_caption("READY");
    return result;
  }
}

void save_click(KorvexForm& window) {
  run_window_handler(window, [&window] {
    WriteBackResult result = write_back(window);
    if (!result.saved) return;
    Step step;
    step.kind = StepKind::kSave;
    step.held.push_back(result.saved->place.directory.get());
    step.save = std::make_shared<SaveStep>(std::move(*result.saved));
    window.history.record(std::move(step));
  });
}

}  // namespace korvex
