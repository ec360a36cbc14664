#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/dos/host_fs.h"

// A HostFs that runs a step before every host call and then passes the call on (and its
// result) unchanged. The app
// uses it to show pending label changes (such as "PLEASE WAIT") before the program may wait
// on a slow disk, so that a handler's status is on the screen while the file layer blocks.
namespace forms {

class PresentingHostFs : public HostFs {
 public:
  PresentingHostFs(HostFs& inner, std::function<void()> before_call)
      : inner_(inner), before_call_(std::move(before_call)) {}

  int open(const std::string& path, int flags, mode_t mode, int& fd) override;
  int close(int fd) override;
  int pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) override;
  int pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) override;
  int lseek(int fd, off_t offset, int whence, off_t& position) override;
  int fstat(int fd, struct stat& info) override;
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

 private:
  HostFs& before() {
    before_call_();
    return inner_;
  }

  HostFs& inner_;
  std::function<void()> before_call_;
};

}  // namespace forms
