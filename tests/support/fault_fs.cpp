/*
 * Decides call by call whether a file operation reaches the wrapped file system. record numbers
 * each call and picks its verdict; open, openat and close get it through before_call, while pwrite
 * asks record directly because it alone can be cut short or die halfway.
 */
#include "tests/support/fault_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace korvex_test {

FaultFs::~FaultFs() {
  // Goes to the inner file system directly, so these closes are neither recorded nor failed.
  for (const int fd : unclosed_) static_cast<void>(inner().close(fd));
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

// The refusals of opens, on_call and the list of unclosed descriptors outlive a reset.
void FaultFs::reset() {
  calls_.clear();
  open_flags_.clear();
  write_sizes_.clear();
  faults_.clear();
  every_.clear();
  die_index_ = static_cast<std::size_t>(-1);
  next_pwrite_error_ = 0;
}

// The checks run in order of precedence: the end of the process, the error owed after a short
// write, kinds that always fail, then the chosen calls. on_call runs first, when calls() does not
// yet hold this call.
FaultFs::Verdict FaultFs::record(const char* kind) {
  if (on_call) on_call(kind);
  const std::size_t index = calls_.size();
  calls_.emplace_back(kind);
  const std::string& name = calls_.back();
  if (index == die_index_) {
    // Left to pwrite, which has the buffer and can write the first bytes before it exits.
    if (name == "pwrite") return {Verdict::Kind::kDie, 0};
    ::_exit(kDied);
  }
  if (next_pwrite_error_ != 0 && name == "pwrite") return {Verdict::Kind::kFail, std::exchange(next_pwrite_error_, 0)};
  if (const auto every = every_.find(name); every != every_.end()) return {Verdict::Kind::kFail, every->second};
  for (Fault& fault : faults_) {
    // sticky_kind is empty until the chosen index is reached. A sticky fault on call 3, an fsync,
    // fails that call and each later fsync, but not a pwrite at call 4.
    if (fault.sticky_kind == name || fault.index == index) {
      if (fault.mode == Mode::kSticky) fault.sticky_kind = name;
      if (fault.mode == Mode::kShortWrite && name == "pwrite") return {Verdict::Kind::kShort, fault.error};
      return {Verdict::Kind::kFail, fault.error};
    }
  }
  return {};
}

int FaultFs::refusal_for(int flags) const {
  // All bits must match: O_TMPFILE contains the O_DIRECTORY bit, so testing for any shared bit
  // would refuse plain directory opens too.
  if (refused_flags_ != 0 && (flags & refused_flags_) == refused_flags_) return refusal_error_;
  // Directories and O_PATH descriptors are opened to be walked, not to read a file.
  const bool reads_a_file = (flags & (O_DIRECTORY | O_PATH)) == 0 && (flags & O_ACCMODE) != O_WRONLY;
  if (reading_error_ != 0 && reads_a_file) return reading_error_;
  return 0;
}

int FaultFs::open(const std::string& path, int flags, mode_t mode, int& fd) {
  open_flags_.push_back(flags);
  if (const int error = before_call("open")) return error;
  if (const int error = refusal_for(flags)) return error;
  return inner().open(path, flags, mode, fd);
}

int FaultFs::openat(int dir, const std::string& name, int flags, mode_t mode, int& fd) {
  open_flags_.push_back(flags);
  if (const int error = before_call("openat")) return error;
  if (const int error = refusal_for(flags)) return error;
  return inner().openat(dir, name, flags, mode, fd);
}

int FaultFs::close(int fd) {
  if (const int error = before_call("close")) {
    unclosed_.push_back(fd);
    return error;
  }
  return inner().close(fd);
}

int FaultFs::pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) {
  write_sizes_.push_back(count);
  const Verdict verdict = record("pwrite");
  if (verdict.kind == Verdict::Kind::kDie) {
    if (die_written_ > 0) static_cast<void>(inner().pwrite(fd, buffer, std::min(count, die_written_), offset, written));
    ::_exit(kDied);
  }
  // Of 5 bytes 2 are written and reported as success; the caller's next pwrite then fails. A
  // single byte has no smaller part to write.
  if (verdict.kind == Verdict::Kind::kShort && count >= 2) {
    next_pwrite_error_ = verdict.error;
    return inner().pwrite(fd, buffer, count / 2, offset, written);
  }
  if (verdict.kind != Verdict::Kind::kPass) return verdict.error;
  return inner().pwrite(fd, buffer, count, offset, written);
}

}  // namespace korvex_test
