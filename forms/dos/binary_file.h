#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/errors.h"
#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"

// A regular host file open for binary access at 0-based offsets. Writes are collected and
// reach the file in commit(), journalled (in_place_write.h), which puts the old bytes and
// length back when it fails.
namespace forms {

// Raised by commit() when, right before the first byte would be written, the name the file
// was opened under no longer leads to it (it was replaced or removed): nothing is written.
class FileReplaced : public RuntimeError {
 public:
  FileReplaced();
};

class BinaryFile {
 public:
  // Opens read-write (creating a missing file), else write-only, else read-only; raises the
  // first open error when all fail, and 75 for anything but a regular file. A missing file
  // is created only where the name itself is missing: a dangling symbolic link raises 75.
  // Through a link that is not trusted (see file_place.h) it opens read-only. With
  // Use::kReadOnly an existing file is opened read-only first, for a caller that only reads;
  // when that is refused, as above (and with the same errors). With Use::kNeverWrite it is
  // opened read-only or not at all: no open for writing is tried and nothing is created (a
  // missing file raises 53).
  enum class Use { kReadAndWrite, kReadOnly, kNeverWrite };
  // The file at a host path, resolved now.
  BinaryFile(HostFs& host, const std::string& host_path, Use use = Use::kReadAndWrite);
  // The file a held place's name leads to now, through its held directory.
  BinaryFile(HostFs& host, const FilePlace& held, Use use = Use::kReadAndWrite);
  ~BinaryFile();  // closes without writing
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool can_read() const { return can_read_; }
  bool can_write() const { return can_write_; }
  bool created() const { return created_; }  // the open made the file, missing before
  int descriptor() const { return fd_; }  // open until commit() or destruction
  // Whether the name the file was opened under still leads to the open file; `open`, when
  // given, gets what fstat sees of the open file now.
  bool still_named(struct stat* open = nullptr) const;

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
  // longer then; what is cut off goes into the journal with the old bytes (binary files
  // opened for reading only: the channels check it).
  void cut(off_t length) { cut_ = length; }

  // Writes the collected bytes, journalled, makes the cut, syncs and closes; first it checks
  // that the name still leads to the file (FileReplaced when not). On failure the old bytes
  // and length are put back, the file is closed and the first error raised; its note says
  // what could not be put back. A file opened write-only cannot have its old bytes kept: its
  // bytes are written without a journal, and a failure only cuts it back to its old length.
  void commit();

 private:
  struct Span;
  void open_looking_again(const std::function<FilePlace()>& look);
  bool open_once(const FilePlace& target);
  std::vector<Span> plan_spans() const;
  int read_old_bytes(std::vector<Span>& spans, off_t& old_length);  // 0 or the errno value
  void fill_new_bytes(std::vector<Span>& spans) const;
  void write_unread(const std::vector<Span>& spans, off_t old_length);
  bool cache_holds(off_t offset) const;
  bool past_known_end(off_t offset) const;
  void fill_cache(off_t offset);
  void close_quietly() noexcept;
  [[noreturn]] void close_and_raise(int error, std::string note = {});

  HostFs& host_;
  Use use_;
  FilePlace held_;   // the place the open started from
  FilePlace place_;  // where the name led: the file opened
  int fd_ = -1;
  struct stat opened_ {};  // the open file as fstat saw it
  bool can_read_ = false;
  bool can_write_ = false;
  bool created_ = false;
  std::map<off_t, std::uint8_t> pending_;  // collected writes by offset
  std::optional<off_t> cut_;               // the length commit() cuts the file to
  off_t cache_start_ = 0;                  // the file's bytes from cache_start_ on
  std::string cache_;
  bool cache_ends_file_ = false;  // the read that filled the cache found the end of the file
};

}  // namespace forms
