#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "forms/dos/host_fs.h"

// Where a host path leads once the symbolic links of its last component are followed, and
// whether a write may go there. A link is trusted when it belongs to the user running the
// program or to the owner of the directory that holds it: anyone else's link could point a
// write of ours at a file its owner may not touch.
namespace forms {

struct LinkTarget {
  std::string path;                 // the path itself, or where its links finally lead
  std::optional<struct stat> info;  // what lstat says of `path`; nullopt when nothing is there
  bool through_link = false;        // the given path is a symbolic link
  bool trusted = true;              // every link on the way is trusted
};

// Follows the links one at a time (at most 40). Raises the host's error for anything but a
// missing name, and "Path not found" for too many links.
LinkTarget follow_links(HostFs& host, const std::string& path);

// The directory part of a host path ("." for a bare name, "/" for a name at the root).
std::string host_parent_of(const std::string& path);

}  // namespace forms
