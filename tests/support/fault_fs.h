#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/dos/host_fs_wrapper.h"

// A HostFs that passes every call to another one, records the kind of each call ("open",
// "pwrite", "fsync", ...) and can fail a chosen call. A failed call does nothing and returns
// its error; a short write writes part and reports its count.
namespace korvex_test {

class FaultFs : public forms::HostFsWrapper {
 public:
  enum class Mode {
    kOnce,        // only the chosen call fails
    kSticky,      // the chosen call and every later call of the same kind fail
    kShortWrite,  // a chosen pwrite writes part of its bytes; the next pwrite fails
  };

  explicit FaultFs(forms::HostFs& inner) : HostFsWrapper(inner) {}
  ~FaultFs() override;  // closes descriptors whose failed close left them open

  // Fails call number `index` (0-based, counting every call since the last reset) with
  // `error`; several calls may be chosen. A short write on a call that is no pwrite of two
  // or more bytes fails it whole.
  void fail_call(std::size_t index, int error, Mode mode = Mode::kOnce);

  // Ends the process at call number `index` before the call runs, with _exit as a kill
  // would end it (nothing flushed, no destructor run); a pwrite there first writes
  // `written_first` of its bytes, as a write cut short. Status kDied.
  static constexpr int kDied = 86;
  void die_at(std::size_t index, std::size_t written_first = 0) {
    die_index_ = index;
    die_written_ = written_first;
  }

  // Every call of `kind` ("ftruncate") fails with `error`, from now until the next reset.
  void fail_every(const std::string& kind, int error) { every_[kind] = error; }

  // Every open whose flags hold all bits of `flags` fails with `error` (for O_TMPFILE).
  void refuse_open_flags(int flags, int error);
  // Every open for reading (read-only or read-write) fails with `error`, as for a file that
  // may be written but not read; 0 stops it.
  void refuse_reading(int error) { reading_error_ = error; }

  // Runs at every call, with its kind, before the call goes on: a test can look at the
  // program while a call waits on the disk.
  std::function<void(const std::string& kind)> on_call;

  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<int>& open_flags() const { return open_flags_; }  // of each open since the last reset
  const std::vector<std::size_t>& write_sizes() const { return write_sizes_; }  // of each pwrite, asked for
  bool fault_hit() const;  // a chosen call has been reached
  void reset();            // forgets the calls and the chosen faults

  // The calls with a fault of their own; every other call fails or goes on in before_call.
  int open(const std::string& path, int flags, mode_t mode, int& fd) override;
  int openat(int dir, const std::string& name, int flags, mode_t mode, int& fd) override;
  int close(int fd) override;
  int pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) override;

 protected:
  int before_call(const char* call) override { return record(call).error; }

 private:
  struct Fault {
    std::size_t index;
    int error;
    Mode mode;
    std::string sticky_kind;  // set once a sticky fault has been reached
  };
  struct Verdict {
    enum class Kind { kPass, kFail, kShort, kDie } kind = Kind::kPass;
    int error = 0;  // unless the call passes
  };
  Verdict record(const char* kind);
  int refusal_for(int flags) const;  // an open refused by refuse_open_flags or refuse_reading

  std::vector<std::string> calls_;
  std::vector<Fault> faults_;
  std::map<std::string, int> every_;  // kinds that always fail, with their error
  std::size_t die_index_ = static_cast<std::size_t>(-1);
  std::size_t die_written_ = 0;
  int next_pwrite_error_ = 0;  // after a short write
  int refused_flags_ = 0;
  int refusal_error_ = 0;
  int reading_error_ = 0;
  std::vector<int> open_flags_;
  std::vector<std::size_t> write_sizes_;
  std::vector<int> unclosed_;
};

}  // namespace korvex_test
