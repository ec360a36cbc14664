#pragma once

#include <string>
#include <vector>

#include "forms/dos/host_fs.h"

// A HostFs that passes every call on to another one. Before each call it asks
// `before_call` with the call's name ("open", "pwrite", "fsync", ...): 0 lets the call go on,
// an errno value fails it with that error without reaching the inner file system. A wrapper
// overrides `before_call`, and only those calls it treats differently.
namespace forms {

class HostFsWrapper : public HostFs {
 public:
  explicit HostFsWrapper(HostFs& inner) : inner_(inner) {}

  int open(const std::string& path, int flags, mode_t mode, int& fd) override;
  int close(int fd) override;
  int pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) override;
  int pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) override;
  int fstat(int fd, struct stat& info) override;
  int birth_time(int fd, struct timespec& born) override;
  int lseek(int fd, off_t offset, int whence, off_t& position) override;
  int stat(const std::string& path, struct stat& info) override;
  int lstat(const std::string& path, struct stat& info) override;
  int access(const std::string& path, int mode) override;
  int fsync(int fd) override;
  int ftruncate(int fd, off_t length) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int set_blocking(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int link_open_file(int fd, const std::string& path) override;
  int readlink(const std::string& path, std::string& target) override;
  int list_directory(const std::string& path, std::vector<HostDirEntry>& entries) override;
  int current_directory(std::string& path) override;
  int mkdir(const std::string& path, mode_t mode) override;
  int openat(int dir, const std::string& name, int flags, mode_t mode, int& fd) override;
  int fstatat(int dir, const std::string& name, struct stat& info, int flags) override;
  int accessat(int dir, const std::string& name, int mode) override;
  int readlinkat(int dir, const std::string& name, std::string& target) override;
  int renameat(int from_dir, const std::string& from, int to_dir, const std::string& to) override;
  int unlinkat(int dir, const std::string& name, int flags) override;
  int link_open_file_at(int fd, int dir, const std::string& name) override;
  int list_directory_at(int dir, std::vector<HostDirEntry>& entries) override;

 protected:
  virtual int before_call(const char* /*call*/) { return 0; }
  HostFs& inner() { return inner_; }

 private:
  HostFs& inner_;
};

}  // namespace forms
