#include "tests/support/fault_fs.h"


#include <algorithm>
#include <cerrno>
#include <utility>

namespace korvex_test {

FaultFs::~FaultFs() {
  for (const int fd : unclosed_) inner_.close(fd);
}

void FaultFs::fail_call(std::size_t index, int error, Mode mode) {
  faults_.push_back(Fault{index, error, mode, {}});
}

void FaultFs::refuse_open_flags(int flags, int error) {
  refused_flags_ = flags;
  refusal_error_ = error;
}

bool FaultFs::fault_hit() const {
  return std::any_of(faults_.begin(), faults_.end(), [this](const Fault& f) { return f.index < calls_.size(); });
}

void FaultFs::reset() {
  calls_.clear();
  faults_.clear();
  next_pwrite_error_ = 0;
}

FaultFs::Verdict FaultFs::record(const char* kind) {
  const std::size_t index = calls_.size();
  calls_.emplace_back(kind);
  const std::string& name = calls_.back();
  if (next_pwrite_error_ != 0 && name == "pwrite") {
    errno = std::exchange(next_pwrite_error_, 0);
    return Verdict::kFail;
  }
  for (Fault& fault : faults_) {
    if (fault.sticky_kind == name || fault.index == index) {
      if (fault.mode == Mode::kSticky) fault.sticky_kind = name;
      errno = fault.error;
      if (fault.mode == Mode::kShortWrite && name == "pwrite") return Verdict::kShort;
      return Verdict::kFail;
    }
  }
  return Verdict::kPass;
}

bool FaultFs::fails(const char* kind) { return record(kind) != Verdict::kPass; }

int FaultFs::open(const std::string& path, int flags, mode_t mode) {
  if (fails("open")) return -1;
  if (refused_flags_ != 0 && (flags & refused_flags_) == refused_flags_) {
    errno = refusal_error_;
    return -1;
  }
  return inner_.open(path, flags, mode);
}

int FaultFs::close(int fd) {
  if (fails("close")) {
    unclosed_.push_back(fd);
    return -1;
  }
  return inner_.close(fd);
}

ssize_t FaultFs::pread(int fd, void* buffer, size_t count, off_t offset) {
  if (fails("pread")) return -1;
  return inner_.pread(fd, buffer, count, offset);
}

off_t FaultFs::lseek(int fd, off_t offset, int whence) {
  if (fails("lseek")) return -1;
  return inner_.lseek(fd, offset, whence);
}

ssize_t FaultFs::pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  const Verdict verdict = record("pwrite");
  if (verdict == Verdict::kShort && count >= 2) {
    next_pwrite_error_ = errno;
    return inner_.pwrite(fd, buffer, count / 2, offset);
  }
  if (verdict != Verdict::kPass) return -1;
  return inner_.pwrite(fd, buffer, count, offset);
}

int FaultFs::fstat(int fd, struct stat* info) {
  if (fails("fstat")) return -1;
  return inner_.fstat(fd, info);
}

int FaultFs::stat(const std::string& path, struct stat* info) {
  if (fails("stat")) return -1;
  return inner_.stat(path, info);
}

int FaultFs::lstat(const std::string& path, struct stat* info) {
  if (fails("lstat")) return -1;
  return inner_.lstat(path, info);
}

int FaultFs::access(const std::string& path, int mode) {
  if (fails("access")) return -1;
  return inner_.access(path, mode);
}

int FaultFs::fsync(int fd) {
  if (fails("fsync")) return -1;
  return inner_.fsync(fd);
}

int FaultFs::ftruncate(int fd, off_t length) {
  if (fails("ftruncate")) return -1;
  return inner_.ftruncate(fd, length);
}

int FaultFs::fchmod(int fd, mode_t mode) {
  if (fails("fchmod")) return -1;
  return inner_.fchmod(fd, mode);
}

int FaultFs::fchown(int fd, uid_t owner, gid_t group) {
  if (fails("fchown")) return -1;
  return inner_.fchown(fd, owner, group);
}

int FaultFs::set_blocking(int fd) {
  if (fails("set_blocking")) return -1;
  return inner_.set_blocking(fd);
}

int FaultFs::rename(const std::string& from, const std::string& to) {
  if (fails("rename")) return -1;
  return inner_.rename(from, to);
}

int FaultFs::unlink(const std::string& path) {
  if (fails("unlink")) return -1;
  return inner_.unlink(path);
}

int FaultFs::link_open_file(int fd, const std::string& path) {
  if (fails("link_open_file")) return -1;
  return inner_.link_open_file(fd, path);
}

int FaultFs::readlink(const std::string& path, std::string& target) {
  if (fails("readlink")) return -1;
  return inner_.readlink(path, target);
}

int FaultFs::list_directory(const std::string& path, std::vector<forms::HostDirEntry>& entries) {
  if (fails("list_directory")) return -1;
  return inner_.list_directory(path, entries);
}

int FaultFs::current_directory(std::string& path) {
  if (fails("current_directory")) return -1;
  return inner_.current_directory(path);
}

}  // namespace korvex_test
