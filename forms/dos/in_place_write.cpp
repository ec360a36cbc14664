#include "forms/dos/in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "forms/core/errors.h"
#include "forms/dos/host_io.h"
#include "forms/dos/journal.h"

namespace forms {
namespace {

constexpr std::size_t kPiece = 64 * 1024;  // the most old bytes one journal record holds
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;
constexpr const char* kNextOpen = "KORVEX puts it back as it was when it next opens the file";

struct Range {
  off_t begin;
  off_t end;
};

// The stretches of data in `range`, holes left out; all of it where the file system cannot
// tell data from holes.
std::vector<Range> data_in(HostFs& host, int fd, Range range) {
  std::vector<Range> found;
  for (off_t at = range.begin; at < range.end;) {
    off_t data = 0;
    if (const int error = host.lseek(fd, at, SEEK_DATA, data)) {
      if (error == ENXIO) break;  // only a hole from here on
      return {range};
    }
    if (data >= range.end) break;
    off_t hole = range.end;
    if (host.lseek(fd, data, SEEK_HOLE, hole) != 0) hole = range.end;
    found.push_back({data, std::min(hole, range.end)});
    at = hole;
  }
  return found;
}

// What the write changes of the old file, in order, overlaps joined. A tail cut off keeps
// only its data: the holes come back as holes when the old length is set again.
std::vector<Range> ranges_to_keep(HostFs& host, int fd, const InPlaceWrite& write, off_t old_length) {
  std::vector<Range> ranges;
  for (const ByteChange& change : write.changes) {
    const off_t end = std::min<off_t>(change.offset + static_cast<off_t>(change.bytes.size()), old_length);
    if (change.offset < end) ranges.push_back({change.offset, end});
  }
  if (write.length && *write.length < old_length) {
    for (const Range& data : data_in(host, fd, {*write.length, old_length})) ranges.push_back(data);
  }
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::vector<Range> joined;
  for (const Range& range : ranges) {
    if (!joined.empty() && range.begin <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, range.end);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

// Copies the old bytes of the ranges into the journal a piece at a time.
void keep_old_bytes(HostFs& host, int fd, Journal& journal, const std::vector<Range>& ranges,
                    const InPlaceWrite& write) {
  std::int64_t total = 0;
  for (const Range& range : ranges) total += range.end - range.begin;
  std::int64_t done = 0;
  std::string piece;
  for (const Range& range : ranges) {
    for (off_t at = range.begin; at < range.end;) {
      piece.resize(static_cast<std::size_t>(std::min<off_t>(range.end - at, kPiece)));
      std::size_t got = 0;
      if (const int error = read_fully(host, fd, piece.data(), piece.size(), at, got)) raise_errno(error);
      if (got == 0) break;  // the file shrank meanwhile: nothing more of it to keep
      journal.add(at, std::string_view(piece).substr(0, got));
      at += static_cast<off_t>(got);
      done += static_cast<std::int64_t>(got);
      if (write.progress) write.progress(done, total);
    }
  }
}

// What tells the file at `place`, open as `fd` with `info`, from a later file that takes
// its inode: its birth time where the file system keeps one, its directory and its name.
JournalHeader identity_of(HostFs& host, const FilePlace& place, int fd, const struct stat& info) {
  JournalHeader header;
  header.device = info.st_dev;
  header.inode = info.st_ino;
  struct timespec born {};
  if (host.birth_time(fd, born) == 0) header.born = BirthTime{born.tv_sec, born.tv_nsec};
  struct stat directory {};
  if (const int error = host.fstat(place.dir(), directory)) raise_errno(error);
  header.directory_device = directory.st_dev;
  header.directory_inode = directory.st_ino;
  header.name = place.name;
  return header;
}

void set_new_lengths(JournalHeader& header, const InPlaceWrite& write) {
  std::uint64_t reach = header.old_length;
  for (const ByteChange& change : write.changes) {
    reach = std::max(reach, static_cast<std::uint64_t>(change.offset) + change.bytes.size());
  }
  header.new_length = write.length ? static_cast<std::uint64_t>(*write.length) : reach;
  header.longest = std::max(reach, header.new_length);
}

// The new bytes go into the journal too, so that the next open can tell whether the file is
// still as this write may leave it (see file_fits below).
void keep_new_bytes(Journal& journal, const InPlaceWrite& write) {
  for (const ByteChange& change : write.changes) {
    for (std::size_t at = 0; at < change.bytes.size(); at += kPiece) {
      journal.add_new(change.offset + static_cast<off_t>(at), change.bytes.substr(at, kPiece));
    }
  }
}

// Writes the changes, sets the length and syncs: 0, or the errno value of the first failure.
int apply(HostFs& host, int fd, const InPlaceWrite& write, bool sets_mode) {
  int error = sets_mode ? host.fchmod(fd, *write.mode) : 0;
  for (const ByteChange& change : write.changes) {
    if (error == 0) error = write_fully(host, fd, change.bytes.data(), change.bytes.size(), change.offset);
  }
  if (error == 0 && write.length) error = host.ftruncate(fd, *write.length);
  if (error == 0) error = host.fsync(fd);
  return error;
}

// What putting the old file back from its journal achieved.
struct Restored {
  bool bytes = true;
  bool length = true;
  bool mode = true;
  bool synced = true;
  bool all() const { return bytes && length && mode && synced; }
};

// Best effort: every step is tried whatever failed before it.
Restored restore(HostFs& host, int fd, Journal& journal) {
  Restored restored;
  try {
    restored.bytes = journal.replay([&](off_t offset, std::string_view old) {
      if (write_fully(host, fd, old.data(), old.size(), offset) != 0) restored.bytes = false;
    });
  } catch (const RuntimeError&) {
    restored.bytes = false;
  }
  const JournalHeader& old = journal.header();
  const auto old_length = static_cast<off_t>(old.old_length);
  struct stat now {};
  const bool right_length = host.fstat(fd, now) == 0 && now.st_size == old_length;
  restored.length = right_length || host.ftruncate(fd, old_length) == 0;
  if (old.restores_mode) restored.mode = host.fchmod(fd, static_cast<mode_t>(old.old_mode)) == 0;
  restored.synced = host.fsync(fd) == 0;
  return restored;
}

// After a failed write: the old file put back and the error raised, its note saying what is
// still wrong. The journal stays until everything is back, for the next open to finish;
// `journal_named` is false when its name is gone already.
[[noreturn]] void roll_back(HostFs& host, int fd, Journal& journal, int error, bool journal_named = true) {
  const Restored restored = restore(host, fd, journal);
  if (restored.all()) {
    if (journal_named) journal.remove();
    raise_errno(error);
  }
  const std::string later = journal_named ? std::string("; ") + kNextOpen : "";
  const std::string old_length = std::to_string(journal.header().old_length);
  struct stat now {};
  const bool longer = host.fstat(fd, now) == 0 && now.st_size > static_cast<off_t>(journal.header().old_length);
  if (!restored.length && longer) {
    raise_errno(error, "The file could not be cut back to its old length of " + old_length +
                           " bytes and is now longer than before" + later);
  }
  if (!restored.bytes || !restored.length || !restored.mode) {
    raise_errno(error, "Its old contents could not all be put back" + later);
  }
  raise_errno(error);  // only the last sync failed: the old contents are in place
}

// An open descriptor, closed when the object goes; only for files that were read or synced
// already, so that a failing close loses nothing.
class Descriptor {
 public:
  Descriptor(HostFs& host, int fd) : host_(&host), fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) static_cast<void>(host_->close(fd_));
  }
  Descriptor(Descriptor&& other) noexcept : host_(other.host_), fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  HostFs* host_;
  int fd_;
};

// A stretch of the file where the write puts new bytes that the file does not all hold:
// its bytes now, and which of them are not the new ones (each must be the old one instead).
struct Unlike {
  off_t offset;
  std::string now;
  std::vector<bool> not_new;
  off_t end() const { return offset + static_cast<off_t>(now.size()); }
};

// Whether the open file `fd` is as the write the journal keeps can have left it, cut short
// anywhere or half put back: its length between the old and the longest the write reaches,
// and each byte the write puts in either that new byte or its old one (a zero past the old
// end, where the file grew before the write reached it). Holds about the changed bytes once.
bool file_fits(HostFs& host, int fd, Journal& journal) {
  struct stat now {};
  if (const int error = host.fstat(fd, now)) raise_errno(error);
  const JournalHeader& write = journal.header();
  const auto size = static_cast<std::uint64_t>(now.st_size);
  if (size < std::min(write.old_length, write.new_length) || size > std::max(write.old_length, write.longest)) {
    return false;
  }
  std::vector<Unlike> unlike;
  bool sorted = false;
  bool fits = true;
  const bool whole = journal.read_records(
      [&](off_t offset, std::string_view new_bytes) {
        if (offset >= now.st_size) return;
        Unlike piece{offset, std::string(std::min<std::size_t>(new_bytes.size(),
                                                               static_cast<std::size_t>(now.st_size - offset)),
                                         '\0'),
                     {}};
        std::size_t got = 0;
        if (const int error = read_fully(host, fd, piece.now.data(), piece.now.size(), offset, got)) raise_errno(error);
        piece.now.resize(got);
        piece.not_new.resize(got);
        bool any = false;
        for (std::size_t k = 0; k < got; ++k) {
          piece.not_new[k] = piece.now[k] != new_bytes[k];
          any = any || piece.not_new[k];
        }
        if (any) unlike.push_back(std::move(piece));
      },
      [&](off_t offset, std::string_view old_bytes) {
        if (!sorted) {
          std::sort(unlike.begin(), unlike.end(), [](const Unlike& a, const Unlike& b) { return a.offset < b.offset; });
          sorted = true;
        }
        const off_t end = offset + static_cast<off_t>(old_bytes.size());
        auto it = std::partition_point(unlike.begin(), unlike.end(),
                                       [offset](const Unlike& u) { return u.end() <= offset; });
        for (; it != unlike.end() && it->offset < end; ++it) {
          for (off_t at = std::max(offset, it->offset); at < std::min(end, it->end()); ++at) {
            const auto k = static_cast<std::size_t>(at - it->offset);
            if (!it->not_new[k]) continue;
            if (it->now[k] != old_bytes[static_cast<std::size_t>(at - offset)]) fits = false;
            it->not_new[k] = false;  // settled: the old byte
          }
        }
      });
  if (!whole || !fits) return false;
  // What no old byte settled lay past the old end: a zero where the write has not been yet.
  for (const Unlike& piece : unlike) {
    for (std::size_t k = 0; k < piece.now.size(); ++k) {
      if (piece.not_new[k] && piece.now[k] != '\0') return false;
    }
  }
  return true;
}

// How a whole journal found by the file's device and inode stands to the file open as `fd`.
enum class Kinship : std::uint8_t {
  kBelongs,       // the file written, as the write may have left it: to be put back
  kOtherFile,     // another file, or not as the write can have left it: the journal's file is gone
  kChangedSince,  // the file written, written again since by something else
  kUnsure,        // it may be the file under another name: left alone
};

Kinship kinship(HostFs& host, const FilePlace& place, int fd, Journal& journal) {
  struct stat opened {};
  const JournalHeader& write = journal.header();
  if (host.fstat(fd, opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != write.device ||
      opened.st_ino != write.inode) {
    return Kinship::kUnsure;
  }
  // The same birth time proves the same file. Without one, the same directory and name are
  // the best sign there is; the bytes decide the rest.
  bool known = false;
  if (write.born) {
    struct timespec born {};
    if (host.birth_time(fd, born) == 0) {
      if (BirthTime{born.tv_sec, born.tv_nsec} != *write.born) return Kinship::kOtherFile;
      known = true;
    }
  } else {
    struct stat directory {};
    known = host.fstat(place.dir(), directory) == 0 && directory.st_dev == write.directory_device &&
            directory.st_ino == write.directory_inode && place.name == write.name;
  }
  if (!file_fits(host, fd, journal)) return known ? Kinship::kChangedSince : Kinship::kOtherFile;
  return known ? Kinship::kBelongs : Kinship::kUnsure;
}

// The file at `place` opened for reading, to be judged against its journal; nullopt when it
// is no longer the file the place found.
std::optional<Descriptor> open_to_judge(HostFs& host, const FilePlace& place, const Journal& journal) {
  int fd = -1;
  if (const int error = host.openat(place.dir(), place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                    0, fd)) {
    if (error == ENOENT || error == ELOOP) return std::nullopt;
    raise_errno(error, "An interrupted write of this file left its old contents in " + journal.path() +
                           "; the file could not be read to put them back");
  }
  return Descriptor(host, fd);
}

}  // namespace

void write_in_place(HostFs& host, const FilePlace& place, int fd, const InPlaceWrite& write) {
  struct stat info {};
  if (const int error = host.fstat(fd, info)) raise_errno(error);
  const auto old_mode = static_cast<mode_t>(info.st_mode & 07777);
  const bool sets_mode = write.mode && *write.mode != old_mode;
  JournalHeader header = identity_of(host, place, fd, info);
  header.old_length = static_cast<std::uint64_t>(info.st_size);
  header.old_mode = old_mode;
  // The kernel takes set-id bits off on a write by anyone but root: they are put back too.
  header.restores_mode = sets_mode || (old_mode & kSetIdBits) != 0;
  set_new_lengths(header, write);
  Journal journal = Journal::create(host, place, header);
  // Until the first byte changes, a failure leaves only the journal to take away.
  try {
    keep_new_bytes(journal, write);
    keep_old_bytes(host, fd, journal, ranges_to_keep(host, fd, write, info.st_size), write);
    journal.seal();
    if (write.before_first_byte) write.before_first_byte();
  } catch (...) {
    journal.remove();
    throw;
  }
  int error = apply(host, fd, write, sets_mode);
  // Removing the journal is the moment the write counts as done.
  if (error == 0) error = journal.remove_name();
  if (error != 0) roll_back(host, fd, journal, error);
  // Should the removal not last, the journal could come back after a crash and undo a
  // write reported as done: the old contents go back from the journal still open.
  if (const int sync_error = journal.sync_directory()) roll_back(host, fd, journal, sync_error, false);
}

bool interrupted_write_waits(HostFs& host, const FilePlace& place) {
  if (!place.info || !S_ISREG(place.info->st_mode)) return false;
  std::optional<Journal> journal = Journal::find(host, place);
  if (!journal || !journal->check()) return false;
  const std::optional<Descriptor> file = open_to_judge(host, place, *journal);
  return file && kinship(host, place, file->fd(), *journal) == Kinship::kBelongs;
}

InterruptedWrite undo_interrupted_write(HostFs& host, const FilePlace& place) {
  if (!place.info || !S_ISREG(place.info->st_mode)) return InterruptedWrite::kNone;
  std::optional<Journal> journal = Journal::find(host, place);
  if (!journal) return InterruptedWrite::kNone;
  if (!journal->check()) {
    // Cut short while it was written, the file not touched yet; or one of another layout,
    // not ours to read.
    if (!journal->other_layout()) journal->remove();
    return InterruptedWrite::kNone;
  }
  const std::string note = "An interrupted write of this file left its old contents in " + journal->path() +
                           "; they could not be put back";
  const std::optional<Descriptor> judged = open_to_judge(host, place, *journal);
  if (!judged) return InterruptedWrite::kNone;
  const Kinship found = kinship(host, place, judged->fd(), *journal);
  if (found == Kinship::kUnsure) return InterruptedWrite::kNone;
  if (found != Kinship::kBelongs) {
    // Its file is gone or has been written since: its old bytes can never go back.
    journal->remove();
    return found == Kinship::kChangedSince ? InterruptedWrite::kChangedSince : InterruptedWrite::kNone;
  }
  int fd = -1;
  if (const int error = host.openat(place.dir(), place.name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                    0, fd)) {
    raise_errno(error, note);
  }
  const Descriptor file(host, fd);
  struct stat opened {};
  struct stat judged_info {};
  const bool same = host.fstat(fd, opened) == 0 && host.fstat(judged->fd(), judged_info) == 0 &&
                    opened.st_dev == judged_info.st_dev && opened.st_ino == judged_info.st_ino;
  if (!same) throw RuntimeError(kPathFileAccessError, note);
  if (!restore(host, fd, *journal).all()) throw RuntimeError(kDeviceIoError, note);
  journal->remove();
  return InterruptedWrite::kPutBack;
}

}  // namespace forms
