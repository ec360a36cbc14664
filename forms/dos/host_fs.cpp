/*
 * Puts HostFs's calls onto Linux system calls and turns their failures into returned errno values,
 * read right after the call that failed. Calls with nothing to hand back mostly go through
 * outcome_of; those that yield a descriptor or a byte count, and fsync and ftruncate, go through
 * retry_interrupted. The path forms of readlink and link_open_file reuse the directory-relative
 * ones with AT_FDCWD, and both directory listings end in list_opened. The class has no fields, so
 * one shared object from real_host_fs serves the whole process.
 */
#include "forms/dos/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace forms {
namespace {

// What readdir tells of an entry without a stat; a symlink has to be followed to be known.
HostDirEntry::Type type_of(unsigned char d_type) {
  switch (d_type) {
    case DT_REG: return HostDirEntry::Type::kRegular;
    case DT_DIR: return HostDirEntry::Type::kDirectory;
    case DT_LNK:
    case DT_UNKNOWN: return HostDirEntry::Type::kUnknown;
    // Fifos, sockets and devices end here: their kind is known, so no stat is needed to tell that
    // they are neither a regular file nor a directory.
    default: return HostDirEntry::Type::kOther;
  }
}

// The outcome of a system call that returns -1 and sets errno on failure.
int outcome_of(long result) { return result < 0 ? errno : 0; }

// Repeats a call that a signal interrupted before it did anything; `value` gets its result.
template <class Call, class Value>
int retry_interrupted(Call&& call, Value& value) {
  for (;;) {
    const auto result = call();
    if (result >= 0) {
      // Assigned only on success, so a failed call leaves the caller's variable as it was.
      value = static_cast<Value>(result);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

// For calls whose result is just 0 or -1, such as fsync: success carries nothing worth handing
// back.
template <class Call>
int retry_interrupted(Call&& call) {
  int ignored = 0;
  return retry_interrupted(call, ignored);
}

class RealHostFs final : public HostFs {
 public:
  int open(const std::string& path, int flags, mode_t mode, int& fd) override {
    return retry_interrupted([&] { return ::open(path.c_str(), flags, mode); }, fd);
  }

  // Linux releases the descriptor even when close reports EINTR, so it is never repeated.
  int close(int fd) override { return outcome_of(::close(fd)); }

  // A short count is a success here, and 0 means the end of the file; read_fully does the looping.
  int pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) override {
    return retry_interrupted([&] { return ::pread(fd, buffer, count, offset); }, got);
  }

  int pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) override {
    return retry_interrupted([&] { return ::pwrite(fd, buffer, count, offset); }, written);
  }

  // Kept apart from outcome_of because the offset itself is the answer and must reach the caller
  // in full off_t width.
  int lseek(int fd, off_t offset, int whence, off_t& position) override {
    const off_t result = ::lseek(fd, offset, whence);
    if (result < 0) return errno;
    position = result;
    return 0;
  }

  int fstat(int fd, struct stat& info) override { return outcome_of(::fstat(fd, &info)); }

  int birth_time(int fd, struct timespec& born) override {
    struct statx info {};
    // The empty path with AT_EMPTY_PATH makes statx describe the descriptor itself, so no name is
    // looked up again.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &info) != 0) {
      return errno == ENOSYS || errno == EINVAL ? ENODATA : errno;
    }
    // statx can succeed without a birth time; only the returned mask tells whether stx_btime was
    // filled in.
    if ((info.stx_mask & STATX_BTIME) == 0) return ENODATA;
    born = {static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
    return 0;
  }
  int stat(const std::string& path, struct stat& info) override { return outcome_of(::stat(path.c_str(), &info)); }
  int lstat(const std::string& path, struct stat& info) override { return outcome_of(::lstat(path.c_str(), &info)); }

  int access(const std::string& path, int mode) override {
    // Plain access would check the real ids; AT_EACCESS makes it the effective ones, which opens
    // are judged by.
    return outcome_of(::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS));
  }

  int fsync(int fd) override {
    return retry_interrupted([&] { return ::fsync(fd); });
  }

  int ftruncate(int fd, off_t length) override {
    return retry_interrupted([&] { return ::ftruncate(fd, length); });
  }

  int fchmod(int fd, mode_t mode) override { return outcome_of(::fchmod(fd, mode)); }
  int fchown(int fd, uid_t owner, gid_t group) override { return outcome_of(::fchown(fd, owner, group)); }

  int set_blocking(int fd) override {
    // F_SETFL replaces the status flags as a whole, so the present ones are read first and only
    // O_NONBLOCK is taken out; O_APPEND, for one, survives.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return errno;
    return outcome_of(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK));
  }

  int rename(const std::string& from, const std::string& to) override {
    return outcome_of(::rename(from.c_str(), to.c_str()));
  }

  int unlink(const std::string& path) override { return outcome_of(::unlink(path.c_str())); }

  int link_open_file(int fd, const std::string& path) override { return link_open_file_at(fd, AT_FDCWD, path); }

  int readlink(const std::string& path, std::string& target) override {
    return readlinkat(AT_FDCWD, path, target);
  }

  int list_directory(const std::string& path, std::vector<HostDirEntry>& entries) override {
    return list_opened(::opendir(path.c_str()), entries);
  }

  int current_directory(std::string& path) override {
    std::string buffer(256, '\0');
    for (;;) {
      if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
        path.assign(buffer.c_str());
        return 0;
      }
      // ERANGE means only that the buffer is too small: it doubles from 256 to 512 and so on until
      // the path and its closing zero fit.
      if (errno != ERANGE) return errno;
      buffer.resize(buffer.size() * 2);
    }
  }

  int mkdir(const std::string& path, mode_t mode) override { return outcome_of(::mkdir(path.c_str(), mode)); }

  int openat(int dir, const std::string& name, int flags, mode_t mode, int& fd) override {
    return retry_interrupted([&] { return ::openat(dir, name.c_str(), flags, mode); }, fd);
  }

  int fstatat(int dir, const std::string& name, struct stat& info, int flags) override {
    return outcome_of(::fstatat(dir, name.c_str(), &info, flags));
  }

  int accessat(int dir, const std::string& name, int mode) override {
    return outcome_of(::faccessat(dir, name.c_str(), mode, AT_EACCESS));
  }

  int readlinkat(int dir, const std::string& name, std::string& target) override {
    std::string buffer(256, '\0');
    for (;;) {
      const ssize_t length = ::readlinkat(dir, name.c_str(), buffer.data(), buffer.size());
      if (length < 0) return errno;
      // readlinkat cuts a long target silently and adds no closing zero, so a full buffer may hold
      // only part of it. A target of exactly 256 bytes is therefore read again with 512, and only
      // a length below the buffer's size is taken as whole.
      if (static_cast<size_t>(length) < buffer.size()) {
        target.assign(buffer.data(), static_cast<size_t>(length));
        return 0;
      }
      // Ends the doubling: once a buffer larger than PATH_MAX has been filled, the target is given
      // up as too long.
      if (buffer.size() > PATH_MAX) return ENAMETOOLONG;
      buffer.resize(buffer.size() * 2);
    }
  }

  int renameat(int from_dir, const std::string& from, int to_dir, const std::string& to) override {
    return outcome_of(::renameat(from_dir, from.c_str(), to_dir, to.c_str()));
  }

  int unlinkat(int dir, const std::string& name, int flags) override {
    return outcome_of(::unlinkat(dir, name.c_str(), flags));
  }

  // The /proc form needs no privilege; AT_EMPTY_PATH serves where /proc is not mounted.
  int link_open_file_at(int fd, int dir, const std::string& name) override {
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
    // The /proc entry is itself a symbolic link, for descriptor 7 "/proc/self/fd/7";
    // AT_SYMLINK_FOLLOW makes linkat name the open file behind it and not that link.
    const int first_error = outcome_of(::linkat(AT_FDCWD, proc_path.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW));
    // EEXIST is final, since the second form would meet the same taken name. After other errors it
    // is tried, and if it fails too the first error is the one reported.
    if (first_error == 0 || first_error == EEXIST) return first_error;
    if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return first_error;
  }

  // Listed through a descriptor of its own, so that the held one keeps its place.
  int list_directory_at(int dir, std::vector<HostDirEntry>& entries) override {
    int fd = -1;
    // Opening "." gives a new open file description with its own read position; a dup of `dir`
    // would share the position and move it.
    if (const int error = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd)) return error;
    DIR* directory = ::fdopendir(fd);
    if (directory == nullptr) {
      // fdopendir takes over the descriptor only when it succeeds, so here it is still ours to
      // close, and errno is saved before close can change it.
      const int error = errno;
      ::close(fd);
      return error;
    }
    return list_opened(directory, entries);
  }

 private:
  // Reads every entry but "." and ".." and closes the directory.
  static int list_opened(DIR* directory, std::vector<HostDirEntry>& entries) {
    // Lets list_directory pass opendir's result straight in: errno still holds the reason, as
    // nothing runs between the two.
    if (directory == nullptr) return errno;
    std::vector<HostDirEntry> found;
    int error = 0;
    for (;;) {
      // readdir returns null both at the end and on failure; only errno tells them apart, so it is
      // cleared before each call, the work on the last entry having perhaps changed it.
      errno = 0;
      const dirent* entry = ::readdir(directory);
      if (entry == nullptr) {
        error = errno;
        break;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      found.push_back(HostDirEntry{std::string(name), type_of(entry->d_type)});
    }
    ::closedir(directory);
    if (error != 0) return error;
    // Handed over only after a complete reading, so an error halfway leaves the caller's list
    // untouched instead of partly filled.
    entries = std::move(found);
    return 0;
  }
};

}  // namespace

// The object is made on the first call, which C++ keeps to one thread, and the same reference
// comes back each time; callers must not delete it.
HostFs& real_host_fs() {
  static RealHostFs instance;
  return instance;
}

}  // namespace forms
