#include "forms/dos/in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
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

}  // namespace

void write_in_place(HostFs& host, const FilePlace& place, int fd, const InPlaceWrite& write) {
  struct stat info {};
  if (const int error = host.fstat(fd, info)) raise_errno(error);
  const auto old_mode = static_cast<mode_t>(info.st_mode & 07777);
  const bool sets_mode = write.mode && *write.mode != old_mode;
  // The kernel takes set-id bits off on a write by anyone but root: they are put back too.
  const JournalHeader header{info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size), old_mode,
                             sets_mode || (old_mode & kSetIdBits) != 0};
  Journal journal = Journal::create(host, place, header);
  // Until the first byte changes, a failure leaves only the journal to take away.
  try {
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
  return journal->header().device == place.info->st_dev && journal->header().inode == place.info->st_ino;
}

bool undo_interrupted_write(HostFs& host, const FilePlace& place) {
  if (!place.info || !S_ISREG(place.info->st_mode)) return false;
  std::optional<Journal> journal = Journal::find(host, place);
  if (!journal) return false;
  if (!journal->check()) {
    // Cut short while it was written: the file was not touched yet.
    journal->remove();
    return false;
  }
  const JournalHeader& old = journal->header();
  if (old.device != place.info->st_dev || old.inode != place.info->st_ino) return false;
  const std::string note = "An interrupted write of this file left its old contents in " + journal->path() +
                           "; they could not be put back";
  int fd = -1;
  if (const int error = host.openat(place.dir(), place.name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                    0, fd)) {
    raise_errno(error, note);
  }
  struct stat opened {};
  const bool same = host.fstat(fd, opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == place.info->st_dev &&
                    opened.st_ino == place.info->st_ino;
  const Restored restored = same ? restore(host, fd, *journal) : Restored{false, false, false, false};
  static_cast<void>(host.close(fd));  // synced by restore(), or failing already
  if (!same) throw RuntimeError(kPathFileAccessError, note);
  if (!restored.all()) throw RuntimeError(kDeviceIoError, note);
  journal->remove();
  return true;
}

}  // namespace forms
