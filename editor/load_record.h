#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/dos/channels.h"

// What the main window keeps of its last load: the host file the loaded name led to and
// that file's identity then. The captions stay what the user sees; the record is how the
// window reaches the very same host file again for Next, Prev and the write-back.
namespace korvex {

class KorvexForm;

struct LoadRecord {
  std::string hold_filename;   // the caption the load set; the record holds only while it stays
  std::string host_path;
  forms::FileIdentity identity;  // at the load, or after the write-back's last write
  std::int64_t block_start = 1;  // the block as it was read (or last written back)
  std::int64_t block_length = 0;
  std::string block_as_read;     // its text then: what the block holds with no edits
};

// The host path of `dos_name` as the file channels would open it.
std::string host_path_of(KorvexForm& window, const std::string& dos_name);

// The record of the load shown in the window; null when none, or when hold_filename no
// longer shows the name it was made for.
const LoadRecord* current_load(const KorvexForm& window);

// Whether the memory block holds edits not written back: its text differs from the text
// recorded at the load or the last write-back. False when no load is recorded.
bool block_has_unsaved_edits(const KorvexForm& window);

// The host file to open for the file in hold_filename: the recorded one, whatever is there
// now (an open creates a missing file again under the host name the load found, and
// Next and Prev read a file that replaced it); without a record, hold_filename resolved.
std::string host_path_for_loaded_file(KorvexForm& window);

}  // namespace korvex
