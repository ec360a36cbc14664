/*
 * Ties what the window shows to the record of its last load, so that callers get the held place,
 * the block's start and its edits only while that record still fits. The queries on the loaded
 * file all go through current_load and fall back when it gives null: no block, no edits, or the
 * caption's name resolved afresh. Recovery of a cut-short write stands apart, working on whatever
 * place the caller is about to load.
 */
#include "editor/load_record.h"

#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "forms/core/text.h"

namespace korvex {

forms::FilePlace place_of(KorvexForm& window, const std::string& dos_name) {
  return window.app().files().place_for(dos_name);
}

const LoadRecord* current_load(const KorvexForm& window) {
  const LoadRecord* record = window.load_record();
  // A record lapses by itself once hold_filename shows another name, so nobody has to clear it.
  if (record == nullptr || record->hold_filename != window.hold_filename->caption()) return nullptr;
  return record;
}

BlockOverFile block_over_loaded_file(const KorvexForm& window) {
  if (current_load(window) == nullptr) return {};
  // Takes the live caption and text, not the record's block_start and block_as_read, so that edits
  // not yet written are included.
  return {forms::round_to_whole(figure(*window.start_byte)), window.text1->text()};
}

bool block_has_unsaved_edits(const KorvexForm& window) {
  const LoadRecord* record = current_load(window);
  return record != nullptr && window.text1->text() != record->block_as_read;
}

forms::FilePlace place_for_loaded_file(KorvexForm& window) {
  const LoadRecord* record = current_load(window);
  return record != nullptr ? record->place : place_of(window, window.hold_filename->caption());
}

std::optional<std::string> undo_interrupted_write(KorvexForm& window, const forms::FilePlace& place,
                                                  const std::string& dos_name) {
  if (window.read_only) {
    // Only asks, because putting the file back would itself write to it.
    if (!window.app().files().interrupted_write_waits(place)) return std::nullopt;
    return "A write of " + dos_name + " was cut short when KORVEX last wrote it. The file is shown as that write " +
           "left it: a run without --read-only puts it back as it was before.";
  }
  switch (window.app().files().undo_interrupted_write(place)) {
    case forms::InterruptedWrite::kNone: return std::nullopt;
    case forms::InterruptedWrite::kPutBack:
      return "A write of " + dos_name + " was cut short when KORVEX last wrote it. The file has been put back as " +
             "it was before that write.";
    case forms::InterruptedWrite::kChangedSince:
      return "A write of " + dos_name + " was cut short when KORVEX last wrote it, and the file has been " +
             "changed since: it is left as it is now.";
  }
  return std::nullopt;
}

}  // namespace korvex
