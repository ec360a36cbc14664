#include "forms/dos/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "forms/core/errors.h"
#include "forms/dos/binary_file.h"
#include "forms/dos/host_io.h"
#include "forms/dos/in_place_write.h"
#include "forms/dos/temporary_names.h"

namespace forms {
namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

// The file the output replaces: only through trusted links, only a regular file, and only
// one we may write.
const FilePlace& checked_target(HostFs& host, const FilePlace& target) {
  if (!target.trusted) raise_error(kPermissionDenied);
  if (!target.info) return target;
  // A device or FIFO is never replaced by a plain file, nor a directory removed.
  if (!S_ISREG(target.info->st_mode)) raise_error(kPathFileAccessError);
  // The rename that puts the new file in place would pass over the target's own mode: a
  // file we may not write is refused here, as emptying it in place would be.
  if (const int error = host.accessat(target.dir(), target.name, W_OK)) raise_errno(error);
  return target;
}

// The mode a newly created file gets: 0666 less the process's umask, which can only be read
// by setting it; the program has a single thread.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A directory that refuses a new file of ours.
bool refuses_new_files(int error) { return error == EACCES || error == EPERM; }

// The new file being written, in the target's held directory: an unnamed O_TMPFILE file,
// or a hidden named one where the file system lacks O_TMPFILE. It removes itself unless it
// was put in place.
class NewFile {
 public:
  // Raises the host's error; `refused` is set instead when the directory refuses new files.
  NewFile(HostFs& host, const FilePlace& target, bool& refused) : host_(host), target_(target) {
    int error = host_.openat(target_.dir(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600, fd_);
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) error = create_named();
    if (error == 0) return;
    fd_ = -1;
    if (!refuses_new_files(error)) raise_errno(error == ENOENT ? ENOTDIR : error);
    refused = true;
  }

  // Best effort: an error being raised is the one to report.
  ~NewFile() {
    if (fd_ >= 0) static_cast<void>(host_.close(fd_));
    if (!name_.empty()) static_cast<void>(host_.unlinkat(target_.dir(), name_, 0));
  }

  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  void write(const std::string& bytes) { check(write_fully(host_, fd_, bytes.data(), bytes.size(), 0)); }

  // The target's permission bits (and owner, when we may set it), or those of a new file.
  // Set-user-ID and set-group-ID bits are not carried over to contents they were not set on.
  void set_permissions() {
    if (!target_.info) {
      check(host_.fchmod(fd_, new_file_mode()));
      return;
    }
    const struct stat& old = *target_.info;
    // Set before the mode: a change of owner clears the set-user-ID bits. An owner that
    // cannot be given leaves the file ours, as a copy made by anyone else would be.
    if (::geteuid() == 0) static_cast<void>(host_.fchown(fd_, old.st_uid, old.st_gid));
    check(host_.fchmod(fd_, old.st_mode & 07777 & ~kSetIdBits));
  }

  void sync() { check(host_.fsync(fd_)); }

  // Puts the file in the target's place; from here on the target holds the new bytes.
  void put_in_place() {
    if (name_.empty() && !target_.info) {
      // A new target: the unnamed file gets the name directly.
      check(host_.link_open_file_at(fd_, target_.dir(), target_.name));
    } else {
      if (name_.empty()) link_under_temporary_name();
      check(host_.renameat(target_.dir(), name_, target_.dir(), target_.name));
      name_.clear();
    }
    const int fd = fd_;
    fd_ = -1;
    static_cast<void>(host_.close(fd));  // synced already
  }

 private:
  int create_named() {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::string name = temporary_name(host_, target_.name);
      const int error =
          host_.openat(target_.dir(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600, fd_);
      if (error == 0) name_ = std::move(name);
      if (error != EEXIST) return error;
    }
    return EEXIST;
  }

  void link_under_temporary_name() {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::string name = temporary_name(host_, target_.name);
      const int error = host_.link_open_file_at(fd_, target_.dir(), name);
      if (error == 0) {
        name_ = std::move(name);
        return;
      }
      if (error != EEXIST) raise_errno(error);
    }
    raise_errno(EEXIST);
  }

  static void check(int error) {
    if (error != 0) raise_errno(error);
  }

  HostFs& host_;
  const FilePlace& target_;
  int fd_ = -1;
  std::string name_;  // the new file's name while it has one of its own
};

class Descriptor {
 public:
  Descriptor(HostFs& host, int fd) : host_(host), fd_(fd) {}
  ~Descriptor() { static_cast<void>(host_.close(fd_)); }  // synced, or failing already
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

 private:
  HostFs& host_;
  int fd_;
};

// The existing target rewritten in place, journalled, so that every name of it sees the
// new contents and a crash at any instant leaves the old or the new ones.
void write_over(HostFs& host, const FilePlace& held, const FilePlace& target, const std::string& bytes,
                const std::function<void(int percent)>& progress) {
  int fd = -1;
  if (const int error =
          host.openat(target.dir(), target.name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd)) {
    raise_errno(error);
  }
  const Descriptor file(host, fd);
  struct stat info {};
  if (const int error = host.fstat(fd, info)) raise_errno(error);
  if (!S_ISREG(info.st_mode) || info.st_dev != target.info->st_dev || info.st_ino != target.info->st_ino) {
    raise_error(kPathFileAccessError);
  }
  if (const int error = host.set_blocking(fd)) raise_errno(error);
  const ByteChange change{0, bytes};
  InPlaceWrite write;
  write.changes = {&change, 1};
  write.length = static_cast<off_t>(bytes.size());
  // The kernel takes set-id bits off on a write by anyone but root; as root they are taken
  // off here.
  const auto mode = static_cast<mode_t>(info.st_mode & 07777);
  if (::geteuid() == 0 && (mode & kSetIdBits) != 0) write.mode = mode & ~kSetIdBits;
  write.before_first_byte = [&] {
    if (!names_open_file(host, place_again(host, held), fd)) throw FileReplaced();
  };
  int shown = -1;
  write.progress = [&](std::int64_t done, std::int64_t total) {
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (progress && percent != shown) progress(shown = percent);
  };
  write_in_place(host, target, fd, write);
}

}  // namespace

OutputFile::OutputFile(HostFs& host, FilePlace place) : host_(host), place_(std::move(place)) {
  checked_target(host_, place_);
}

void OutputFile::commit(const std::function<void(int percent)>& progress) {
  // Looked at again in the held directory: the target may have changed since the open.
  const FilePlace now = place_again(host_, place_);
  const FilePlace& target = checked_target(host_, now);
  // A file with other names is written in place, so that they keep naming it.
  if (target.info && target.info->st_nlink > 1) {
    write_over(host_, place_, target, bytes_, progress);
    return;
  }
  remove_stale_temporaries(host_, target);
  bool refused = false;
  NewFile file(host_, target, refused);
  if (refused) {
    // A directory removed since it was resolved takes no file either.
    struct stat directory {};
    if (host_.fstat(target.dir(), directory) == 0 && directory.st_nlink == 0) raise_error(kPathNotFound);
    // A directory we may not write: a file in it that we may write is written in place.
    if (!target.info) raise_error(kPermissionDenied);
    write_over(host_, place_, target, bytes_, progress);
    return;
  }
  file.write(bytes_);
  file.set_permissions();
  file.sync();
  file.put_in_place();
  if (const int error = sync_held_directory(host_, target)) raise_errno(error);
}

}  // namespace forms
