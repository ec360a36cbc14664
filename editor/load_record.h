#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/dos/channels.h"

// What the main window keeps of its last load: the host file the loaded name led to, that
// file's identity then, and the block as it was read. The captions stay what the user
// sees; the record is how the window reaches the very same host file again for Next, Prev
// and the write-back, and what the block's edits are told apart by.
namespace korvex {

class KorvexForm;

struct LoadRecord {
  std::string hold_filename;   // the caption the load set; the record holds only while it stays
  std::string host_path;
  forms::FileIdentity identity;  // at the load, or after the write-back's last write
  std::int64_t block_start = 1;  // the block as it was read (or last written back)
  std::int64_t block_length = 0;
  std::string block_text;        // its bytes then: where text1 differs, it holds edits
};

// The host path of `dos_name` as the file channels would open it.
std::string host_path_of(KorvexForm& window, const std::string& dos_name);

// The record of the load shown in the window; null when none, or when hold_filename no
// longer shows the name it was made for.
const LoadRecord* current_load(const KorvexForm& window);

// The host file to open for the file in hold_filename: the recorded one, whatever is there
// now (an open creates a missing file again under the host name the load found, and
// Next and Prev read a file that replaced it); without a record, hold_filename resolved.
std::string host_path_for_loaded_file(KorvexForm& window);

}  // namespace korvex
