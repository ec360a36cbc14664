#include "forms/dos/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "forms/core/errors.h"
#include "forms/dos/host_io.h"
#include "forms/dos/link_target.h"
#include "forms/dos/rewrite_in_place.h"

namespace forms {
namespace {

constexpr std::size_t kNameMax = 255;
constexpr int kTemporaryNameAttempts = 100;

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file the output replaces, after following symbolic links: only trusted links are
// followed, only a regular file is replaced, and only one we may write.
LinkTarget checked_target(HostFs& host, const std::string& path) {
  LinkTarget target = follow_links(host, path);
  if (!target.trusted) raise_error(kPermissionDenied);
  if (!target.info) return target;
  // A device or FIFO is never replaced by a plain file, nor a directory removed.
  if (!S_ISREG(target.info->st_mode)) raise_error(kPathFileAccessError);
  // The rename that puts the new file in place would pass over the target's own mode: a
  // file we may not write is refused here, as emptying it in place would be.
  if (const int error = host.access(target.path, W_OK)) raise_errno(error);
  return target;
}

// The mode a newly created file gets: 0666 less the process's umask, which can only be read
// by setting it; the program has a single thread.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// ".NAME.XXXXXX" beside the target: hidden, and short enough for the name limit.
std::string temporary_name(const std::string& directory, const std::string& base) {
  static std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[random() % kLetters.size()];
  const std::string kept = base.substr(0, kNameMax - suffix.size() - 2);
  return (directory == "/" ? "" : directory) + "/." + kept + "." + suffix;
}

// The new file being written: an unnamed O_TMPFILE file, or a hidden named one where the
// file system lacks O_TMPFILE. It removes itself unless it was put in place.
class NewFile {
 public:
  NewFile(HostFs& host, const LinkTarget& target) : host_(host), target_(target) {
    directory_ = host_parent_of(target.path);
    const int error = host_.open(directory_, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600, fd_);
    if (error == 0) return;
    fd_ = -1;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) raise_errno(error);
    fd_ = create_named(O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
  }

  // Best effort: an error being raised is the one to report.
  ~NewFile() {
    if (fd_ >= 0) static_cast<void>(host_.close(fd_));
    if (!name_.empty()) static_cast<void>(host_.unlink(name_));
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
    check(host_.fchmod(fd_, old.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)));
  }

  void sync() { check(host_.fsync(fd_)); }

  // Puts the file in the target's place; from here on the target holds the new bytes.
  void put_in_place() {
    if (name_.empty() && !target_.info) {
      // A new target: the unnamed file gets the name directly.
      check(host_.link_open_file(fd_, target_.path));
    } else {
      if (name_.empty()) link_under_temporary_name();
      check(host_.rename(name_, target_.path));
      name_.clear();
    }
    const int fd = fd_;
    fd_ = -1;
    static_cast<void>(host_.close(fd));  // synced already
  }

 private:
  int create_named(int flags) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::string name = temporary_name(directory_, base_name_of(target_.path));
      int fd = -1;
      const int error = host_.open(name, flags, 0600, fd);
      if (error == 0) {
        name_ = std::move(name);
        return fd;
      }
      if (error != EEXIST) raise_errno(error);
    }
    raise_errno(EEXIST);
  }

  void link_under_temporary_name() {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      std::string name = temporary_name(directory_, base_name_of(target_.path));
      const int error = host_.link_open_file(fd_, name);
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
  const LinkTarget& target_;
  std::string directory_;
  int fd_ = -1;
  std::string name_;  // the new file's name while it has one of its own
};

// The rename is durable only once the directory is synced. File systems that cannot sync a
// directory say EINVAL; there is nothing more to do on them.
void sync_directory(HostFs& host, const std::string& directory) {
  int fd = -1;
  if (const int error = host.open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd)) raise_errno(error);
  const int error = host.fsync(fd);
  static_cast<void>(host.close(fd));
  if (error != 0 && error != EINVAL) raise_errno(error);
}

}  // namespace

OutputFile::OutputFile(HostFs& host, std::string host_path) : host_(host), path_(std::move(host_path)) {
  checked_target(host_, path_);
}

void OutputFile::commit() {
  // Looked at again: the target may have changed since the open.
  const LinkTarget target = checked_target(host_, path_);
  // A file with other names is written in place, so that they keep naming it.
  if (target.info && target.info->st_nlink > 1) {
    rewrite_in_place(host_, target.path, *target.info, bytes_);
    return;
  }
  NewFile file(host_, target);
  file.write(bytes_);
  file.set_permissions();
  file.sync();
  file.put_in_place();
  sync_directory(host_, host_parent_of(target.path));
}

}  // namespace forms
