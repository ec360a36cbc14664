#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/dos/host_fs.h"

// A regular host file open for binary access at 0-based offsets. Writes are collected and
// reach the file in commit(), which puts the old bytes and length back when it fails.
namespace forms {

class BinaryFile {
 public:
  // Opens read-write (creating a missing file), else write-only, else read-only; raises the
  // first open error when all fail, and 75 for anything but a regular file. A missing file
  // is created only where the name itself is missing: a dangling symbolic link raises 75.
  // Through a link that is not trusted (see link_target.h) it opens read-only. With
  // Use::kReadOnly an existing file is opened read-only first, for a caller that only reads;
  // when that is refused, as above (and with the same errors).
  enum class Use { kReadAndWrite, kReadOnly };
  BinaryFile(HostFs& host, const std::string& host_path, Use use = Use::kReadAndWrite);
  ~BinaryFile();  // closes without writing
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool can_read() const { return can_read_; }
  bool can_write() const { return can_write_; }
  int descriptor() const { return fd_; }  // open until commit() or destruction

  // The file's length with the collected writes past its end.
  std::int64_t length() const;

  // The byte at `offset` (collected writes first); 0 inside a gap that collected writes
  // past the old end leave; nullopt past the end.
  std::optional<std::uint8_t> byte_at(off_t offset);

  // Appends the bytes from `offset` on, up to `count` of them, to `out`, as byte_at gives
  // them one by one, stopping at the end; returns how many. What was appended stays when a
  // read fails.
  std::size_t bytes_at(off_t offset, std::size_t count, std::string& out);

  void put(off_t offset, std::uint8_t byte) { pending_[offset] = byte; }

  // Makes commit() cut the file to `length` bytes after the collected writes, when it is
  // longer then; the bytes cut off are read first, to be put back on failure.
  void cut(off_t length) { cut_ = length; }

  // Writes the collected bytes, makes the cut, syncs and closes. On failure the old bytes
  // and length are put back as far as the host allows, the file is closed and the first
  // error raised; its note says when the file stays longer than before.
  void commit();

 private:
  struct Span;
  bool open_once(const std::string& host_path);
  std::vector<Span> plan_spans() const;
  int read_old_bytes(std::vector<Span>& spans, off_t& old_length);  // 0 or the errno value
  void fill_new_bytes(std::vector<Span>& spans) const;
  bool put_back(const std::vector<Span>& spans, std::size_t attempted, off_t old_length, const Span& cut_off) noexcept;
  bool cache_holds(off_t offset) const;
  void fill_cache(off_t offset);
  void close_quietly() noexcept;
  [[noreturn]] void close_and_raise(int error, std::string note = {});

  HostFs& host_;
  Use use_;
  int fd_ = -1;
  struct stat opened_ {};  // the open file as fstat saw it
  bool can_read_ = false;
  bool can_write_ = false;
  std::map<off_t, std::uint8_t> pending_;  // collected writes by offset
  std::optional<off_t> cut_;               // the length commit() cuts the file to
  off_t cache_start_ = 0;                  // the file's bytes from cache_start_ on
  std::string cache_;
};

}  // namespace forms
