#include "tests/support/fault_fs.h"

#include <fcntl.h>

#include <algorithm>
#include <utility>

namespace korvex_test {

FaultFs::~FaultFs() {
  for (const int fd : unclosed_) static_cast<void>(inner_.close(fd));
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
  open_flags_.clear();
  faults_.clear();
  next_pwrite_error_ = 0;
}

FaultFs::Verdict FaultFs::record(const char* kind) {
  if (on_call) on_call(kind);
  const std::size_t index = calls_.size();
  calls_.emplace_back(kind);
  const std::string& name = calls_.back();
  if (next_pwrite_error_ != 0 && name == "pwrite") return {Verdict::Kind::kFail, std::exchange(next_pwrite_error_, 0)};
  for (Fault& fault : faults_) {
    if (fault.sticky_kind == name || fault.index == index) {
      if (fault.mode == Mode::kSticky) fault.sticky_kind = name;
      if (fault.mode == Mode::kShortWrite && name == "pwrite") return {Verdict::Kind::kShort, fault.error};
      return {Verdict::Kind::kFail, fault.error};
    }
  }
  return {};
}

int FaultFs::failure(const char* kind) { return record(kind).error; }

int FaultFs::open(const std::string& path, int flags, mode_t mode, int& fd) {
  open_flags_.push_back(flags);
  if (const int error = failure("open")) return error;
  if (refused_flags_ != 0 && (flags & refused_flags_) == refused_flags_) return refusal_error_;
  if (reading_error_ != 0 && (flags & O_ACCMODE) != O_WRONLY) return reading_error_;
  return inner_.open(path, flags, mode, fd);
}

int FaultFs::close(int fd) {
  if (const int error = failure("close")) {
    unclosed_.push_back(fd);
    return error;
  }
  return inner_.close(fd);
}

int FaultFs::pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) {
  if (const int error = failure("pread")) return error;
  return inner_.pread(fd, buffer, count, offset, got);
}

int FaultFs::pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) {
  const Verdict verdict = record("pwrite");
  if (verdict.kind == Verdict::Kind::kShort && count >= 2) {
    next_pwrite_error_ = verdict.error;
    return inner_.pwrite(fd, buffer, count / 2, offset, written);
  }
  if (verdict.kind != Verdict::Kind::kPass) return verdict.error;
  return inner_.pwrite(fd, buffer, count, offset, written);
}

int FaultFs::lseek(int fd, off_t offset, int whence, off_t& position) {
  if (const int error = failure("lseek")) return error;
  return inner_.lseek(fd, offset, whence, position);
}

int FaultFs::fstat(int fd, struct stat& info) {
  if (const int error = failure("fstat")) return error;
  return inner_.fstat(fd, info);
}

int FaultFs::stat(const std::string& path, struct stat& info) {
  if (const int error = failure("stat")) return error;
  return inner_.stat(path, info);
}

int FaultFs::lstat(const std::string& path, struct stat& info) {
  if (const int error = failure("lstat")) return error;
  return inner_.lstat(path, info);
}

int FaultFs::access(const std::string& path, int mode) {
  if (const int error = failure("access")) return error;
  return inner_.access(path, mode);
}

int FaultFs::fsync(int fd) {
  if (const int error = failure("fsync")) return error;
  return inner_.fsync(fd);
}

int FaultFs::ftruncate(int fd, off_t length) {
  if (const int error = failure("ftruncate")) return error;
  return inner_.ftruncate(fd, length);
}

int FaultFs::fchmod(int fd, mode_t mode) {
  if (const int error = failure("fchmod")) return error;
  return inner_.fchmod(fd, mode);
}

int FaultFs::fchown(int fd, uid_t owner, gid_t group) {
  if (const int error = failure("fchown")) return error;
  return inner_.fchown(fd, owner, group);
}

int FaultFs::set_blocking(int fd) {
  if (const int error = failure("set_blocking")) return error;
  return inner_.set_blocking(fd);
}

int FaultFs::rename(const std::string& from, const std::string& to) {
  if (const int error = failure("rename")) return error;
  return inner_.rename(from, to);
}

int FaultFs::unlink(const std::string& path) {
  if (const int error = failure("unlink")) return error;
  return inner_.unlink(path);
}

int FaultFs::link_open_file(int fd, const std::string& path) {
  if (const int error = failure("link_open_file")) return error;
  return inner_.link_open_file(fd, path);
}

int FaultFs::readlink(const std::string& path, std::string& target) {
  if (const int error = failure("readlink")) return error;
  return inner_.readlink(path, target);
}

int FaultFs::list_directory(const std::string& path, std::vector<forms::HostDirEntry>& entries) {
  if (const int error = failure("list_directory")) return error;
  return inner_.list_directory(path, entries);
}

int FaultFs::current_directory(std::string& path) {
  if (const int error = failure("current_directory")) return error;
  return inner_.current_directory(path);
}

}  // namespace korvex_test
