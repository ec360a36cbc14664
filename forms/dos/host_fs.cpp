#include "forms/dos/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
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
    default: return HostDirEntry::Type::kOther;
  }
}


// Repeats a call that a signal interrupted before it did anything.
template <class Call>
auto retry_interrupted(Call&& call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

class RealHostFs final : public HostFs {
 public:
  int open(const std::string& path, int flags, mode_t mode) override {
    return retry_interrupted([&] { return ::open(path.c_str(), flags, mode); });
  }

  // Linux releases the descriptor even when close reports EINTR, so it is never repeated.
  int close(int fd) override { return ::close(fd); }

  ssize_t pread(int fd, void* buffer, size_t count, off_t offset) override {
    return retry_interrupted([&] { return ::pread(fd, buffer, count, offset); });
  }

  off_t lseek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }

  ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
    return retry_interrupted([&] { return ::pwrite(fd, buffer, count, offset); });
  }

  int fstat(int fd, struct stat* info) override { return ::fstat(fd, info); }
  int stat(const std::string& path, struct stat* info) override { return ::stat(path.c_str(), info); }
  int lstat(const std::string& path, struct stat* info) override { return ::lstat(path.c_str(), info); }

  int access(const std::string& path, int mode) override {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS);
  }

  int fsync(int fd) override {
    return retry_interrupted([&] { return ::fsync(fd); });
  }

  int ftruncate(int fd, off_t length) override {
    return retry_interrupted([&] { return ::ftruncate(fd, length); });
  }

  int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }

  int set_blocking(int fd) override {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return -1;
    return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }

  int unlink(const std::string& path) override { return ::unlink(path.c_str()); }

  // The /proc form needs no privilege; AT_EMPTY_PATH serves where /proc is not mounted.
  int link_open_file(int fd, const std::string& path) override {
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int first_error = errno;
    if (first_error == EEXIST) return -1;
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    errno = first_error;
    return -1;
  }

  int readlink(const std::string& path, std::string& target) override {
    std::string buffer(256, '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
      if (length < 0) return -1;
      if (static_cast<size_t>(length) < buffer.size()) {
        target.assign(buffer.data(), static_cast<size_t>(length));
        return 0;
      }
      if (buffer.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
      }
      buffer.resize(buffer.size() * 2);
    }
  }

  int list_directory(const std::string& path, std::vector<HostDirEntry>& entries) override {
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) return -1;
    std::vector<HostDirEntry> found;
    int error = 0;
    for (;;) {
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
    if (error != 0) {
      errno = error;
      return -1;
    }
    entries = std::move(found);
    return 0;
  }

  int current_directory(std::string& path) override {
    std::string buffer(256, '\0');
    for (;;) {
      if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
        path.assign(buffer.c_str());
        return 0;
      }
      if (errno != ERANGE) return -1;
      buffer.resize(buffer.size() * 2);
    }
  }
};

}  // namespace

HostFs& real_host_fs() {
  static RealHostFs instance;
  return instance;
}

}  // namespace forms
