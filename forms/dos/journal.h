#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"

// The journal of one write in place (in_place_write.h): a header naming the file and its
// old length and mode, then records of the new bytes the write puts in, then records of the
// old bytes it changes, then a closing record. Every record carries a checksum chained from
// the one before, so a journal whose writing was cut short shows as torn and the closing
// record proves it whole.
namespace forms {

struct BirthTime {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const BirthTime&) const = default;
};

struct JournalHeader {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t old_length = 0;
  std::uint32_t old_mode = 0;   // permission bits
  bool restores_mode = false;   // the write changes the mode, so the way back sets it again
  // What tells the file written from a later one that takes its inode: its birth time where
  // its file system keeps one, and the directory (device and inode) and name it was written
  // through.
  std::optional<BirthTime> born;
  std::uint64_t directory_device = 0;
  std::uint64_t directory_inode = 0;
  std::string name;
  // The lengths the write can leave the file at: its length once written, and the most it
  // reaches on the way.
  std::uint64_t new_length = 0;
  std::uint64_t longest = 0;
};

class Journal {
 public:
  // Creates the journal of the file at `file` (it must not exist yet): beside the file, or
  // in the state directory where the file's directory refuses it. A journal already there
  // raises 75 with a note naming it.
  static Journal create(HostFs& host, const FilePlace& file, const JournalHeader& header);
  // The journal of the file at `file` (an existing file), beside it or in the state
  // directory, when one that belongs to us is there.
  static std::optional<Journal> find(HostFs& host, const FilePlace& file);

  ~Journal();
  Journal(Journal&& other) noexcept;
  Journal& operator=(Journal&&) = delete;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Appends a record of the old bytes at `offset` (at most 64 KiB; written in batches).
  void add(off_t offset, std::string_view old_bytes);
  // Appends a record of the new bytes the write puts at `offset` (at most 64 KiB). All of
  // them come before the first record of old bytes.
  void add_new(off_t offset, std::string_view new_bytes);
  // Writes the closing record and makes the journal durable: its bytes and its name.
  void seal();

  using Records = std::function<void(off_t offset, std::string_view bytes)>;

  // Reads the journal through: false when its header is bad or it is torn (it holds no
  // closing record, or a checksum does not match). Host errors are raised.
  bool check();
  // Whether the last check() found the header of a journal in another layout than this
  // program writes: neither torn nor to be read, and so left alone.
  bool other_layout() const { return other_layout_; }
  // Checks the journal, then reads it again giving each record of old bytes to `apply` in
  // order; false, with nothing given, when check() finds it bad.
  bool replay(const Records& apply);
  // Reads the journal through once, giving each record to `new_bytes` or `old_bytes` in the
  // order they were added: false when it is bad, possibly after some were given.
  bool read_records(const Records& new_bytes, const Records& old_bytes);
  // The header read by check(), or the one given to create().
  const JournalHeader& header() const { return header_; }

  // Removes the journal's name: 0, or the errno value of the failure.
  int remove_name();
  // Syncs the directory that held the name, so that its removal lasts.
  int sync_directory();
  // Both, best effort: a journal left behind only puts back what the file holds already.
  void remove() noexcept;
  // Where the journal lies, for messages.
  const std::string& path() const { return path_; }

 private:
  Journal(HostFs& host, FilePlace place, int fd, std::string path);
  static std::optional<Journal> open_existing(HostFs& host, const FilePlace& place, const std::string& name,
                                              const std::string& path);
  void flush();
  void append(std::uint64_t offset, std::uint64_t length_field, std::string_view bytes);
  bool verify(const Records& new_bytes, const Records& old_bytes);

  HostFs& host_;
  FilePlace place_;
  int fd_ = -1;
  std::string path_;
  JournalHeader header_;
  std::string pending_;       // written at the next flush
  off_t written_ = 0;         // bytes of the journal already in the file
  std::uint64_t chain_ = 0;   // the checksum of everything so far
  std::uint64_t records_ = 0;
  bool other_layout_ = false;
};

// The name of the journal of a file: ".korvex-journal-DEVICE-INODE".
std::string journal_name(dev_t device, ino_t inode);

// The directory journals go to when the file's own directory refuses them; nullopt when
// neither XDG_STATE_HOME nor the home directory is known.
std::optional<std::string> state_directory();

}  // namespace forms
