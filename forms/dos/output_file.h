#pragma once

#include <string>
#include <string_view>

#include "forms/dos/host_fs.h"

// An output file: the bytes printed to it are kept in memory and replace the target in one
// step at commit(). Until then the target is not touched.
namespace forms {

class OutputFile {
 public:
  // Raises 75 when the target exists and is not a regular file (after symlinks), and 70
  // (or the host's error) when it exists and may not be written, or when the name is a
  // symbolic link that is not trusted (see link_target.h).
  OutputFile(HostFs& host, std::string host_path);

  void append(std::string_view bytes) { bytes_ += bytes; }
  std::size_t size() const { return bytes_.size(); }

  // Checks the target again as the open did, then writes a new file beside it, syncs it,
  // gives it the target's permissions and renames it over the target (a trusted symlink is
  // followed to the file it names), then syncs the directory. A target with several hard
  // links is rewritten in place instead (rewrite_in_place.h), so that every name keeps it.
  // On failure no new file is left and an existing target is as it was.
  void commit();

 private:
  HostFs& host_;
  std::string path_;
  std::string bytes_;
};

}  // namespace forms
