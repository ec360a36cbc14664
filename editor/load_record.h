#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/file_view.h"
#include "forms/dos/channels.h"
#include "forms/dos/file_place.h"

// What the main window keeps of its last load: where the host file the loaded name led to
// is (its directory held, file_place.h), that file's identity then and the block as it was
// read. The captions stay what the user sees; the record is how the window reaches the very
// same host file again for Next, Prev, Go To, Find and the write-back, whatever happens to
// the path meanwhile, and what the block's edits are told apart by. The held directory is
// the one thing that outlives a handler: every file is still opened, used and closed within
// one.
namespace korvex {

class KorvexForm;

struct LoadRecord {
  std::string hold_filename;      // the caption the load set; the record holds only while it stays
  forms::FilePlace place;
  forms::FileIdentity identity;   // at the load, or after the write-back's last write
  std::int64_t block_start = 1;   // the block as it was read (or last written back)
  std::int64_t block_length = 0;
  std::string block_as_read;      // its text then: what the block holds with no edits
};

// Where the file `dos_name` names is, resolved now as the file channels would open it.
forms::FilePlace place_of(KorvexForm& window, const std::string& dos_name);

// The record of the load shown in the window; null when none, or when hold_filename no
// longer shows the name it was made for.
const LoadRecord* current_load(const KorvexForm& window);

// The memory block over the loaded file, where the write-back would put it (start_byte on);
// none while no load is recorded. Find and Compare see the file through it (file_view.h).
BlockOverFile block_over_loaded_file(const KorvexForm& window);

// Whether the memory block holds edits not written back: its text differs from the text
// recorded at the load or the last write-back. False when no load is recorded.
bool block_has_unsaved_edits(const KorvexForm& window);

// The place of the file in hold_filename: the recorded one, whatever is there now (an open
// creates a missing file again under the host name the load found, and Next and Prev read
// a file that replaced it); without a record, hold_filename resolved.
forms::FilePlace place_for_loaded_file(KorvexForm& window);

// Before a load: the file put back when a journalled write of it was cut short, and the
// notice that says so for `dos_name`, or that the file was changed since and is left as it
// is; nullopt when there was nothing to put back. A read-only run writes nothing: it only
// says that such a write waits to be put back.
std::optional<std::string> undo_interrupted_write(KorvexForm& window, const forms::FilePlace& place,
                                                  const std::string& dos_name);

}  // namespace korvex
