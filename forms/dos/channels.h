#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "forms/dos/binary_file.h"
#include "forms/dos/dos_fs.h"
#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"
#include "forms/dos/in_place_write.h"

// File channels (numbered 1 to 255): binary access at 1-based 64-bit positions and output
// files. Writes are collected while the channel is open and reach the file at close, where
// they are checked to the end; a failed close leaves the file as it was. A number outside
// 1 to 255, an unopened channel, opening one already open, or a call the channel's kind
// does not offer raises 52; a position below 1 raises 5.
namespace forms {

// What tells one host file apart from another and from its own earlier states: the file
// (device and inode) and its size and modification time.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // modification time in nanoseconds
  bool same_file(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  bool operator==(const FileIdentity&) const = default;
};

class FileChannels {
 public:
  FileChannels(DosFileSystem& dos, HostFs& host);
  ~FileChannels();  // discards whatever is still open
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  // Where the file a DOS name or a host path names is, resolved now and held (file_place.h):
  // the opens below that take a place reach that very directory again however the path
  // changes afterwards.
  FilePlace place_for(std::string_view dos_name) const;
  FilePlace resolve(const std::string& host_path) const;

  // Opens for binary access: for reading and writing (a missing file is created empty), or
  // when that is refused write-only, then read-only; when all fail the first error is
  // raised. Only regular files open (error 75 otherwise); nothing blocks. A dangling
  // symbolic link raises 75 and creates nothing; through a link that is not trusted
  // (file_place.h) the file opens read-only.
  void open_binary(int channel, std::string_view dos_name);
  // The same for the file a held place's name leads to now. BinaryFile::Use::kReadOnly: the
  // caller only reads, so an existing file is opened read-only first; what is found, created
  // or raised is the same.
  void open_binary_at(int channel, const FilePlace& place, BinaryFile::Use use = BinaryFile::Use::kReadAndWrite);

  // The identity of a binary channel's open file, as identity() sees it, when the name it
  // was opened under still leads to that file; nullopt when it does not. Whether its open
  // made the file.
  std::optional<FileIdentity> identity_if_still_named(int channel) const;
  bool created(int channel) const;

  // Puts back a file whose journalled write was cut short (in_place_write.h).
  InterruptedWrite undo_interrupted_write(const FilePlace& place);
  // Whether such a write waits to be put back; only reads.
  bool interrupted_write_waits(const FilePlace& place);

  // Opens the file a held place's name leads to now for reading alone: no open for writing
  // is tried, nothing is created (53 for a missing file), and put_byte raises 70.
  void open_binary_read_only(int channel, const FilePlace& place);

  // Opens an output file: on close the file holds exactly what was printed, created or
  // replacing the old one in one step (its permissions kept, a trusted symlink followed;
  // a file with several hard links, or in a directory we may not write, is rewritten in
  // place, journalled). Error 75 when the target exists and is not a regular file, 70 when
  // it may not be written or the name is a link that is not trusted.
  void open_output(int channel, std::string_view dos_name);
  // The same for a place resolved before (place_for), such as before a notice.
  void open_output_at(int channel, const FilePlace& place);

  bool is_open(int channel) const;

  // The identity of the file open for binary access on `channel`, as fstat on its
  // descriptor sees it now (collected writes not counted).
  FileIdentity identity(int channel) const;
  // The identity of the file at a host path, following symlinks; nullopt when nothing is
  // there. Other host errors raise their numbers.
  std::optional<FileIdentity> identity_at(const std::string& host_path) const;
  // The identity of the file a held place's name leads to now; nullopt when nothing is
  // there.
  std::optional<FileIdentity> identity_in(const FilePlace& place) const;

  // The host descriptor of a binary channel, for a caller that reads a whole file in large
  // runs (read_fully, SEEK_DATA) instead of byte by byte: open until the channel closes.
  // Nothing written through it reaches the channel's collected writes.
  int descriptor(int channel) const;

  // Length in bytes, including bytes written past the end since the open.
  std::int64_t length(int channel) const;

  // The byte at a 1-based position; past the end: 0, and end_of_file() becomes true.
  // end_of_file() is false after the open and after a read that found a byte. Error 75 on
  // a channel opened write-only.
  std::uint8_t get_byte(int channel, std::int64_t position);
  bool end_of_file(int channel) const;
  // Appends the bytes from a 1-based position on, up to `count`, to `out`, as that many
  // get_byte calls would read them (what was read stays when one fails); end_of_file() then
  // says whether the end came first. Returns how many were appended.
  std::size_t get_bytes(int channel, std::int64_t position, std::size_t count, std::string& out);

  // Writes one byte at a 1-based position (binary channels; error 70 when opened
  // read-only).
  void put_byte(int channel, std::int64_t position, std::uint8_t byte);

  // Whether the binary channel can be read (it was not opened write-only).
  bool can_read(int channel) const;

  // Makes the file `length` bytes long at close, after the written bytes, where it is
  // longer then (binary channels; error 70 when opened read-only, 5 below 0). The bytes cut
  // off are put back when the close fails.
  void cut(int channel, std::int64_t length);

  // Writes the bytes of a text followed by CR LF (output channels).
  void print_line(int channel, std::string_view text);

  // Closes, making the written data durable (written to the end and synced). On failure the
  // file is put back as it was before the open (old bytes, old length, or an output file's
  // old contents) as far as the host allows, and the error is raised. An unopened channel
  // is skipped. `progress` hears how far a long copy of old contents into a journal is, in
  // percent.
  void close(int channel, const std::function<void(int percent)>& progress = {});

  // Closes without writing anything collected (an output's target is left untouched);
  // never raises.
  void discard(int channel) noexcept;
  void discard_all() noexcept;

 private:
  struct Channel;
  Channel& opened(int channel);
  const Channel& opened(int channel) const;
  BinaryFile& binary_on(int channel) const;  // error 52 when `channel` holds no binary file
  DosFileSystem& dos_;
  HostFs& host_;
  std::unique_ptr<Channel> channels_[256];
};

}  // namespace forms
