#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"

// An output file: the bytes printed to it are kept in memory and replace the target in one
// step at commit(). Until then the target is not touched.
namespace forms {

class OutputFile {
 public:
  // The target at a place resolved before (its directory held). Raises 75 when the target
  // exists and is not a regular file (after symlinks), and 70 (or the host's error) when it
  // exists and may not be written, or when the name is a symbolic link that is not trusted
  // (see file_place.h).
  OutputFile(HostFs& host, FilePlace place);

  void append(std::string_view bytes) { bytes_ += bytes; }
  std::size_t size() const { return bytes_.size(); }

  // Checks the target again in the held directory as the open did, then writes a new file
  // beside it, syncs it, gives it the target's permissions and renames it over the target
  // (a trusted symlink is followed to the file it names), then syncs the directory; first
  // it removes the temporaries of earlier writes there whose writer is gone
  // (temporary_names.h). A target with several hard links, or one in a directory we may
  // not write, is rewritten in place instead, journalled (in_place_write.h), so that every
  // name keeps it; `progress` hears in percent how far its old contents are copied into
  // the journal. On failure no new file is left and an existing target is as it was.
  void commit(const std::function<void(int percent)>& progress = {});

 private:
  HostFs& host_;
  FilePlace place_;
  std::string bytes_;
};

}  // namespace forms
