#include "forms/dos/file_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>
#include <utility>

#include "forms/core/errors.h"
#include "forms/core/text.h"

namespace forms {
namespace {

constexpr int kLinkLevels = 40;

// How often a component that changes between the look and the open is looked at again.
constexpr int kLooks = 3;

constexpr int kWalk = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::shared_ptr<const HeldDirectory> open_directory(HostFs& host, int dir, const std::string& name) {
  int fd = -1;
  if (const int error = host.openat(dir, name, kWalk, 0, fd)) {
    raise_errno(error == ENOENT || error == ENOTDIR || error == ELOOP ? ENOTDIR : error);
  }
  return std::make_shared<const HeldDirectory>(host, fd);
}

std::deque<std::string> components_of(std::string_view path) {
  std::deque<std::string> components;
  for (const std::string_view part : split_text(path, "/")) {
    if (!part.empty() && part != ".") components.emplace_back(part);
  }
  return components;
}

bool link_trusted(HostFs& host, int dir, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat directory {};
  return host.fstat(dir, directory) == 0 && directory.st_uid == link.st_uid;
}

// The walk so far: the directory reached, the components still to go, and what the links on
// the way were like.
class Walk {
 public:
  Walk(HostFs& host, std::shared_ptr<const HeldDirectory> start, std::deque<std::string> todo)
      : host_(host), directory_(std::move(start)), todo_(std::move(todo)) {}

  // What the held place's own walk met on its way.
  void carry_on_from(const FilePlace& place) {
    trusted_ = place.trusted;
    through_link_ = place.through_link;
  }

  FilePlace to_the_end(const std::string& host_path) {
    for (;;) {
      if (todo_.empty()) todo_.emplace_back(".");  // a path naming a directory: the file part is "."
      std::string name = std::move(todo_.front());
      todo_.pop_front();
      const bool last = todo_.empty();
      if (name == "..") {
        directory_ = open_directory(host_, directory_->fd(), name);
        if (!last) continue;
        name.assign(1, '.');
      }
      struct stat info {};
      const int error = host_.fstatat(directory_->fd(), name, info, AT_SYMLINK_NOFOLLOW);
      if (error != 0) {
        if (error == ENOENT && last) return place(host_path, std::move(name), std::nullopt);
        raise_errno(error == ENOENT || error == ENOTDIR ? ENOTDIR : error);
      }
      if (S_ISLNK(info.st_mode)) {
        follow(name, info, last);
      } else if (last) {
        return place(host_path, std::move(name), info);
      } else {
        step_into(name, info);
      }
    }
  }

 private:
  FilePlace place(const std::string& host_path, std::string name, std::optional<struct stat> info) const {
    return FilePlace{directory_, std::move(name), host_path, info, through_link_, trusted_};
  }

  void follow(const std::string& name, const struct stat& info, bool last) {
    if (++links_ > kLinkLevels) raise_errno(ELOOP);
    trusted_ = trusted_ && link_trusted(host_, directory_->fd(), info);
    through_link_ = through_link_ || last;
    std::string target;
    if (const int error = host_.readlinkat(directory_->fd(), name, target)) raise_errno(error);
    if (target.empty()) raise_errno(ENOENT);
    std::deque<std::string> spliced = components_of(target);
    // A link to "/" or ending in "/." still names the directory it points at.
    if (spliced.empty() || target.back() == '/') spliced.emplace_back(".");
    if (target.front() == '/') directory_ = open_directory(host_, AT_FDCWD, "/");
    todo_.insert(todo_.begin(), spliced.begin(), spliced.end());
  }

  // Into a directory seen by fstatat: opened without following a link, and checked to be
  // the one seen, so that a component swapped in between is looked at again.
  void step_into(const std::string& name, const struct stat& seen) {
    if (!S_ISDIR(seen.st_mode)) raise_errno(ENOTDIR);
    int fd = -1;
    const int error = host_.openat(directory_->fd(), name, kWalk, 0, fd);
    if (error == 0) {
      auto opened = std::make_shared<const HeldDirectory>(host_, fd);
      struct stat now {};
      if (const int stat_error = host_.fstat(fd, now)) raise_errno(stat_error);
      if (now.st_dev == seen.st_dev && now.st_ino == seen.st_ino) {
        directory_ = std::move(opened);
        return;
      }
    } else if (error != ELOOP && error != ENOTDIR && error != ENOENT) {
      raise_errno(error);
    }
    if (++changes_ == kLooks) raise_error(kPathFileAccessError);
    todo_.push_front(name);
  }

  HostFs& host_;
  std::shared_ptr<const HeldDirectory> directory_;
  std::deque<std::string> todo_;
  int links_ = 0;
  int changes_ = 0;
  bool through_link_ = false;
  bool trusted_ = true;
};

// A missing directory on the way is "Path not found", as DOS names it.
template <class Step>
FilePlace walking(Step&& step) {
  try {
    return step();
  } catch (const RuntimeError& error) {
    if (error.number() == kFileNotFound) raise_error(kPathNotFound);
    throw;
  }
}

}  // namespace

HeldDirectory::~HeldDirectory() {
  // Only a directory was held: closing it loses nothing.
  if (fd_ >= 0) static_cast<void>(host_.close(fd_));
}

FilePlace resolve_place(HostFs& host, const std::string& host_path) {
  return walking([&] {
    const bool absolute = !host_path.empty() && host_path.front() == '/';
    Walk walk(host, open_directory(host, AT_FDCWD, absolute ? "/" : "."), components_of(host_path));
    return walk.to_the_end(host_path);
  });
}

FilePlace place_again(HostFs& host, const FilePlace& held) {
  return walking([&] {
    Walk walk(host, held.directory, {held.name});
    walk.carry_on_from(held);
    return walk.to_the_end(held.host_path);
  });
}

bool names_open_file(HostFs& host, const FilePlace& place, int fd, struct stat* open) {
  struct stat named {};
  struct stat seen {};
  if (host.fstatat(place.dir(), place.name, named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (host.fstat(fd, seen) != 0) return false;
  if (open != nullptr) *open = seen;
  return named.st_dev == seen.st_dev && named.st_ino == seen.st_ino;
}

int sync_held_directory(HostFs& host, const FilePlace& place) {
  int fd = -1;
  if (const int error = host.openat(place.dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd)) {
    return error == EACCES ? 0 : error;
  }
  const int error = host.fsync(fd);
  static_cast<void>(host.close(fd));
  return error == EINVAL ? 0 : error;
}

}  // namespace forms
