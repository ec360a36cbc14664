#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

// The host file system seen through one interface, so that tests can wrap it and fail a
// chosen call. Every call mirrors its POSIX namesake and returns 0 when it succeeded, else
// the errno value of its failure; what a call finds comes back through its out-parameters,
// which are only set on success. Nothing above this interface reads errno. Paths are host
// paths (UTF-8 bytes).
namespace forms {

struct HostDirEntry {
  enum class Type { kUnknown, kRegular, kDirectory, kOther };
  std::string name;              // the host name, never "." or ".."
  Type type = Type::kUnknown;    // as the directory reports it; kUnknown for a symlink too
};

class HostFs {
 public:
  virtual ~HostFs() = default;

  [[nodiscard]] virtual int open(const std::string& path, int flags, mode_t mode, int& fd) = 0;
  [[nodiscard]] virtual int close(int fd) = 0;
  [[nodiscard]] virtual int pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) = 0;
  [[nodiscard]] virtual int pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) = 0;
  [[nodiscard]] virtual int fstat(int fd, struct stat& info) = 0;
  // When the open file was made (statx's birth time); ENODATA where its file system keeps
  // none or the kernel cannot tell.
  [[nodiscard]] virtual int birth_time(int fd, struct timespec& born) = 0;
  // SEEK_DATA and SEEK_HOLE too; `position` is the offset the call arrived at.
  [[nodiscard]] virtual int lseek(int fd, off_t offset, int whence, off_t& position) = 0;
  [[nodiscard]] virtual int stat(const std::string& path, struct stat& info) = 0;
  [[nodiscard]] virtual int lstat(const std::string& path, struct stat& info) = 0;
  [[nodiscard]] virtual int access(const std::string& path, int mode) = 0;  // checks the effective ids
  [[nodiscard]] virtual int fsync(int fd) = 0;
  [[nodiscard]] virtual int ftruncate(int fd, off_t length) = 0;
  [[nodiscard]] virtual int fchmod(int fd, mode_t mode) = 0;
  [[nodiscard]] virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
  [[nodiscard]] virtual int set_blocking(int fd) = 0;  // clears O_NONBLOCK
  [[nodiscard]] virtual int rename(const std::string& from, const std::string& to) = 0;
  [[nodiscard]] virtual int unlink(const std::string& path) = 0;
  [[nodiscard]] virtual int link_open_file(int fd, const std::string& path) = 0;  // names an O_TMPFILE file
  [[nodiscard]] virtual int readlink(const std::string& path, std::string& target) = 0;
  [[nodiscard]] virtual int list_directory(const std::string& path, std::vector<HostDirEntry>& entries) = 0;
  [[nodiscard]] virtual int current_directory(std::string& path) = 0;
  [[nodiscard]] virtual int mkdir(const std::string& path, mode_t mode) = 0;

  // The same calls relative to an open directory `dir` (AT_FDCWD for the working directory),
  // so that a path resolved once can be held as a descriptor of its directory and a name.
  [[nodiscard]] virtual int openat(int dir, const std::string& name, int flags, mode_t mode, int& fd) = 0;
  // `flags`: AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH.
  [[nodiscard]] virtual int fstatat(int dir, const std::string& name, struct stat& info, int flags) = 0;
  [[nodiscard]] virtual int accessat(int dir, const std::string& name, int mode) = 0;  // the effective ids
  [[nodiscard]] virtual int readlinkat(int dir, const std::string& name, std::string& target) = 0;
  [[nodiscard]] virtual int renameat(int from_dir, const std::string& from, int to_dir, const std::string& to) = 0;
  [[nodiscard]] virtual int unlinkat(int dir, const std::string& name, int flags) = 0;
  [[nodiscard]] virtual int link_open_file_at(int fd, int dir, const std::string& name) = 0;
  [[nodiscard]] virtual int list_directory_at(int dir, std::vector<HostDirEntry>& entries) = 0;
};

// The process's real file system.
HostFs& real_host_fs();

}  // namespace forms
