#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "forms/dos/host_fs.h"

// Where a host file is, found once and then held: a descriptor of the directory that holds
// it and its name there. The path is walked one component at a time with O_NOFOLLOW; a
// symbolic link on the way is followed by the link rule (below), and every later open,
// check, creation or rename of the file goes through the held directory and the name, so
// that a directory of the path swapped afterwards for a link or another directory changes
// nothing.
//
// The link rule: a link is trusted when it belongs to the user running the program or to
// the owner of the directory that holds it; anyone else's link could point a write of ours
// at a file its owner may not touch. An untrusted link is still followed, for reading only.
namespace forms {

// An open directory, closed through the host file system when the last holder lets go.
class HeldDirectory {
 public:
  HeldDirectory(HostFs& host, int fd) : host_(host), fd_(fd) {}
  ~HeldDirectory();
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  int fd() const { return fd_; }

 private:
  HostFs& host_;
  int fd_;
};

struct FilePlace {
  std::shared_ptr<const HeldDirectory> directory;
  std::string name;                 // the host name in that directory: no "/", never a link when found
  std::string host_path;            // the path that was resolved, as given
  std::optional<struct stat> info;  // the entry as found, not followed; nullopt when nothing is there
  bool through_link = false;        // the name was reached by following a link in the last place
  bool trusted = true;              // every link followed on the way is trusted

  int dir() const { return directory->fd(); }
};

// Walks `host_path` (relative paths count from the working directory) and holds the
// directory of its last component. A missing last component is a place with no `info`; a
// missing or non-directory component before it raises 76 "Path not found"; more than 40
// links raise 76 too. Other host errors raise their own numbers. The directories on the way
// only need search permission.
FilePlace resolve_place(HostFs& host, const std::string& host_path);

// The place a held place's name leads to now: the entry looked at again in the held
// directory and, when it has become a symbolic link, that link followed by the link rule.
FilePlace place_again(HostFs& host, const FilePlace& held);

// Whether the entry at `place` is the open file `fd` (same device and inode); `open`, when
// given, gets what fstat saw of `fd`.
bool names_open_file(HostFs& host, const FilePlace& place, int fd, struct stat* open = nullptr);

// Syncs the directory the place holds, so that a name made or removed in it lasts. File
// systems that cannot sync a directory, and a directory we may not read, are passed over.
// Returns 0 or the errno value of the failed sync.
[[nodiscard]] int sync_held_directory(HostFs& host, const FilePlace& place);

}  // namespace forms
