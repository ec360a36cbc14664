/*
 * Serialises one journal to a file and reads it back, with a running checksum tying each record to
 * the header and the records before it. Writing goes from create() through add_new() and add() to
 * seal(); bytes gather in `pending_` and reach the disk in batches, so the journal proves nothing
 * until seal() returns. Reading goes through verify(), which starts at offset 0 with a fresh
 * Reader and recomputes the same chain; check(), replay() and read_records() differ only in the
 * callbacks they pass it. Both directions must feed mixed() the same pieces in the same order, or
 * whole journals would read as torn.
 */
#include "forms/dos/journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "forms/core/errors.h"
#include "forms/dos/host_io.h"

namespace forms {
namespace {

constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'E', 'X', 'J', '2'};
constexpr std::size_t kMagicFamily = 7;             // "KORVEXJ": a journal of any layout
// Eight bytes of magic and eleven 8-byte numbers, the last being the name's length at offset 88. A
// change to the fields has to be made here, in encoded() and in decoded() together, with a new
// last byte in kMagic so that older journals are told apart.
constexpr std::size_t kHeaderFields = 96;          // the header up to the file's name
constexpr std::size_t kMaxName = 4096;
constexpr std::size_t kRecordHead = 16;           // offset and length
constexpr std::size_t kChecksumSize = 8;
// Cannot collide with a real record: verify() refuses any other offset above the largest off_t.
constexpr std::uint64_t kClosingMark = ~std::uint64_t{0};  // the offset of the closing record
// Lengths stop at 64 KiB, which leaves the top bit free: 5 new bytes are stored as
// 0x8000000000000005, 5 old bytes as plain 5.
constexpr std::uint64_t kNewBytesMark = std::uint64_t{1} << 63;  // in the length of a record of new bytes
// verify() treats a longer record as a bad journal, while append() does not check, so callers must
// split their ranges to fit.
constexpr std::size_t kMaxRecord = 64 * 1024;
constexpr std::size_t kBatch = 256 * 1024;

// A checksum against torn writes, eight bytes a step; not meant to withstand a forger.
std::uint64_t mixed(std::uint64_t hash, std::string_view bytes) {
  constexpr std::uint64_t kWordFactor = 0x9E3779B97F4A7C15ULL;
  constexpr std::uint64_t kByteFactor = 0x100000001B3ULL;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * kWordFactor;
    hash ^= hash >> 32;
  }
  for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kByteFactor;
  // The length goes in last because zero bytes leave a zero hash at zero: without it, 8 and 16
  // zero bytes hashed from 0 would give the same result. It also makes the split matter, as
  // hashing two pieces in turn differs from hashing them joined.
  return (hash ^ bytes.size()) * kWordFactor;
}

// Host byte order, matched by get_u64(), so a journal is meant to be read on the kind of machine
// that wrote it.
void put_u64(std::string& out, std::uint64_t value) {
  char bytes[8];
  std::memcpy(bytes, &value, 8);
  out.append(bytes, 8);
}

// Does no bounds check: the caller must have made sure that `in` holds 8 bytes from `at` on.
std::uint64_t get_u64(std::string_view in, std::size_t at) {
  std::uint64_t value = 0;
  std::memcpy(&value, in.data() + at, 8);
  return value;
}

std::string encoded(const JournalHeader& header) {
  std::string out(kMagic, sizeof kMagic);
  put_u64(out, header.device);
  put_u64(out, header.inode);
  put_u64(out, header.old_length);
  // Two values share the word: mode 0644 with `restores_mode` set is stored as 0x1000001A4, the
  // flag in bit 32 and the permission bits below it.
  put_u64(out, (std::uint64_t{header.restores_mode} << 32) | header.old_mode);
  put_u64(out, header.new_length);
  put_u64(out, header.longest);
  const BirthTime born = header.born.value_or(BirthTime{});
  put_u64(out, static_cast<std::uint64_t>(born.seconds));
  // Bit 32 says whether there is a birth time at all, so that one of exactly zero seconds and
  // nanoseconds is not taken for a missing one.
  put_u64(out, (std::uint64_t{header.born.has_value()} << 32) | static_cast<std::uint32_t>(born.nanoseconds));
  put_u64(out, header.directory_device);
  put_u64(out, header.directory_inode);
  put_u64(out, header.name.size());
  out += header.name;
  // The checksum is computed before the append, so it covers the magic, the fields and the name
  // but not itself.
  put_u64(out, mixed(0, out));
  return out;
}

// The header's fields from their fixed part and the name that follows it.
JournalHeader decoded(std::string_view fields, std::string_view name) {
  JournalHeader header;
  header.device = get_u64(fields, 8);
  header.inode = get_u64(fields, 16);
  header.old_length = get_u64(fields, 24);
  const std::uint64_t mode = get_u64(fields, 32);
  header.old_mode = static_cast<std::uint32_t>(mode);
  header.restores_mode = (mode >> 32) != 0;
  header.new_length = get_u64(fields, 40);
  header.longest = get_u64(fields, 48);
  const std::uint64_t nanoseconds = get_u64(fields, 64);
  if ((nanoseconds >> 32) != 0) {
    header.born = BirthTime{static_cast<std::int64_t>(get_u64(fields, 56)),
                            static_cast<std::int64_t>(nanoseconds & 0xFFFFFFFFU)};
  }
  header.directory_device = get_u64(fields, 72);
  header.directory_inode = get_u64(fields, 80);
  header.name = name;
  return header;
}

// Asks about the open descriptor rather than a name, so the answer holds for the very file that
// will be read. A file with a second hard link is refused too.
bool is_ours(HostFs& host, int fd) {
  struct stat info {};
  return host.fstat(fd, info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// mkdir -p, each new directory for the user alone.
void make_directories(HostFs& host, const std::string& path) {
  // Tries the deepest directory first and climbs only on ENOENT: when just ~/.local exists,
  // "korvex" fails, "state" is made, then "korvex" is tried again. EEXIST counts as success both
  // times, since another process may create the directory in between.
  const int error = host.mkdir(path, 0700);
  if (error == 0 || error == EEXIST) return;
  const std::size_t slash = path.rfind('/');
  if (error != ENOENT || slash == 0 || slash == std::string::npos) raise_errno(error);
  make_directories(host, path.substr(0, slash));
  if (const int again = host.mkdir(path, 0700); again != 0 && again != EEXIST) raise_errno(again);
}

// Keeps the slash, so "/a/f.txt" gives "/a/" plus the name and "/f.txt" gives "/" plus the name; a
// path without a slash gives the bare name.
std::string path_beside(const FilePlace& file, const std::string& name) {
  const std::size_t slash = file.host_path.rfind('/');
  return slash == std::string::npos ? name : file.host_path.substr(0, slash + 1) + name;
}

// O_EXCL makes an existing journal show as EEXIST instead of being overwritten, and O_RDWR lets
// the descriptor that wrote the journal also read it back.
constexpr int kCreate = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK keeps the open from hanging should the name have become a FIFO, and O_NOFOLLOW turns
// a symbolic link into ELOOP.
constexpr int kOpen = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void raise_journal_there(const std::string& path) {
  throw RuntimeError(kPathFileAccessError, "The journal of an earlier write of this file is still at " + path +
                                               "; open the file again to put that write right");
}

// Reads a journal from the start in batches.
class Reader {
 public:
  Reader(HostFs& host, int fd) : host_(host), fd_(fd) {}

  // The next `count` bytes; fewer only at the end of the journal.
  std::string_view take(std::size_t count) {
    // The view returned points into `buffer_` and lasts only until the next call, which may refill
    // it. Callers copy whatever they need beyond that.
    if (buffer_.size() - used_ < count) refill(count);
    const std::size_t given = std::min(count, buffer_.size() - used_);
    const std::string_view taken(buffer_.data() + used_, given);
    used_ += given;
    return taken;
  }

 private:
  void refill(std::size_t count) {
    // Moves the unread tail to the front and reads on behind it: with 10 bytes left and 16 wanted,
    // the buffer grows to 262144 and up to 262134 bytes are read after those 10.
    buffer_.erase(0, used_);
    used_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(std::max(count, kBatch));
    std::size_t got = 0;
    if (const int error = read_fully(host_, fd_, buffer_.data() + had, buffer_.size() - had, at_, got)) {
      raise_errno(error);
    }
    at_ += static_cast<off_t>(got);
    // Trims the buffer to what was really read, which is how take() comes to return fewer bytes at
    // the end of the journal.
    buffer_.resize(had + got);
  }

  HostFs& host_;
  int fd_;
  std::string buffer_;
  std::size_t used_ = 0;
  off_t at_ = 0;
};

}  // namespace

std::string journal_name(dev_t device, ino_t inode) {
  return ".korvex-journal-" + std::to_string(device) + "-" + std::to_string(inode);
}

std::optional<std::string> state_directory() {
  // A relative path is passed over, here and for HOME below, as it would name a different
  // directory depending on where the program was started.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::string(state) + "/korvex";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::geteuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::string(home) + "/.local/state/korvex";
}

Journal::Journal(HostFs& host, FilePlace place, int fd, std::string path)
    : host_(host), place_(std::move(place)), fd_(fd), path_(std::move(path)) {}

Journal::Journal(Journal&& other) noexcept
    : host_(other.host_),
      place_(std::move(other.place_)),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      header_(other.header_),
      pending_(std::move(other.pending_)),
      written_(other.written_),
      chain_(other.chain_),
      records_(other.records_) {}

Journal::~Journal() {
  // Synced already, or being given up: closing loses nothing.
  if (fd_ >= 0) static_cast<void>(host_.close(fd_));
}

Journal Journal::create(HostFs& host, const FilePlace& file, const JournalHeader& header) {
  const std::string name = journal_name(header.device, header.inode);
  int fd = -1;
  const int error = host.openat(file.dir(), name, kCreate, 0600, fd);
  std::optional<Journal> journal;
  if (error == 0) {
    journal.emplace(Journal(host, FilePlace{file.directory, name, path_beside(file, name), std::nullopt}, fd,
                            path_beside(file, name)));
  } else if (error == EEXIST) {
    // The journal there may hold the only copy of the old bytes of an earlier write, so this write
    // must not replace it.
    raise_journal_there(path_beside(file, name));
  } else if (error != EACCES && error != EPERM && error != EROFS) {
    raise_errno(error);
  } else {
    // Reached only when the directory refuses new files (no permission or a read-only file
    // system). Other failures, such as a full disk, were raised above. With no state directory to
    // turn to, the first refusal is what gets reported.
    const std::optional<std::string> directory = state_directory();
    if (!directory) raise_errno(error);
    make_directories(host, *directory);
    const std::string path = *directory + "/" + name;
    FilePlace place = resolve_place(host, path);
    if (const int state_error = host.openat(place.dir(), place.name, kCreate, 0600, fd)) {
      if (state_error == EEXIST) raise_journal_there(path);
      raise_errno(state_error);
    }
    journal.emplace(Journal(host, std::move(place), fd, path));
  }
  journal->header_ = header;
  journal->pending_ = encoded(header);
  // Covers the header together with its own checksum, as verify() does when it starts its chain.
  // Nothing of the header is in the file yet; it waits in `pending_` for the first flush.
  journal->chain_ = mixed(0, journal->pending_);
  return std::move(*journal);
}

// An existing journal of ours at `name` in the directory `place` holds; nullopt when
// there is none, or it cannot be ours (another user's, not a plain file, unreadable).
std::optional<Journal> Journal::open_existing(HostFs& host, const FilePlace& place, const std::string& name,
                                              const std::string& path) {
  struct stat info {};
  if (const int error = host.fstatat(place.dir(), name, info, AT_SYMLINK_NOFOLLOW)) {
    if (error == ENOENT) return std::nullopt;
    raise_errno(error);
  }
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return std::nullopt;
  int fd = -1;
  if (const int error = host.openat(place.dir(), name, kOpen, 0, fd)) {
    if (error == ENOENT || error == EACCES || error == EPERM || error == ELOOP) return std::nullopt;
    raise_errno(error);
  }
  // Built before the ownership test so that its destructor closes `fd` when the test fails. The
  // test is repeated because the name may have come to mean another file between fstatat and
  // openat.
  Journal journal(host, FilePlace{place.directory, name, path, std::nullopt}, fd, path);
  if (!is_ours(host, fd)) return std::nullopt;
  return journal;
}

std::optional<Journal> Journal::find(HostFs& host, const FilePlace& file) {
  if (!file.info) return std::nullopt;
  const std::string name = journal_name(file.info->st_dev, file.info->st_ino);
  // The same order as create(): beside the file first, the state directory only when nothing of
  // ours is there.
  if (std::optional<Journal> beside = open_existing(host, file, name, path_beside(file, name))) return beside;
  const std::optional<std::string> directory = state_directory();
  if (!directory) return std::nullopt;
  try {
    const FilePlace state = resolve_place(host, *directory + "/" + name);
    return open_existing(host, state, name, *directory + "/" + name);
  } catch (const RuntimeError& error) {
    // No state directory yet, or one we cannot reach (another user's home): nothing there.
    if (error.number() != kPathNotFound && error.number() != kPermissionDenied) throw;
  }
  return std::nullopt;
}

void Journal::add(off_t offset, std::string_view old_bytes) {
  append(static_cast<std::uint64_t>(offset), old_bytes.size(), old_bytes);
}

void Journal::add_new(off_t offset, std::string_view new_bytes) {
  append(static_cast<std::uint64_t>(offset), new_bytes.size() | kNewBytesMark, new_bytes);
}

void Journal::append(std::uint64_t offset, std::uint64_t length_field, std::string_view bytes) {
  std::string head;
  put_u64(head, offset);
  put_u64(head, length_field);
  // Head and bytes are hashed in two calls, and verify() has to split them the same way. A record
  // of 5 bytes takes 29 in the journal: 16 of head, 5 of data, 8 of checksum.
  chain_ = mixed(mixed(chain_, head), bytes);
  pending_ += head;
  pending_ += bytes;
  put_u64(pending_, chain_);
  ++records_;
  // Full 64 KiB records take 65560 bytes each, so the fourth one passes 256 KiB and triggers the
  // write.
  if (pending_.size() >= kBatch) flush();
}

void Journal::flush() {
  // `written_` and `pending_` change only after the whole batch is written; a failure raises and
  // leaves both as they were.
  if (const int error = write_fully(host_, fd_, pending_.data(), pending_.size(), written_)) raise_errno(error);
  written_ += static_cast<off_t>(pending_.size());
  pending_.clear();
}

void Journal::seal() {
  std::string head;
  put_u64(head, kClosingMark);
  // The count covers old and new records but not this closing one. Nothing may be added after it,
  // since verify() stops reading here.
  put_u64(head, records_);
  chain_ = mixed(chain_, head);
  pending_ += head;
  put_u64(pending_, chain_);
  flush();
  // The order matters: contents first, then the directory entry. The caller may touch the file
  // itself only once both have succeeded, or a crash could leave it changed with no journal to
  // undo it.
  if (const int error = host_.fsync(fd_)) raise_errno(error);
  if (const int error = sync_held_directory(host_, place_)) raise_errno(error);
}

bool Journal::check() { return verify({}, {}); }

bool Journal::replay(const Records& apply) {
  // Checked whole before a byte is given, so that a torn journal changes nothing.
  if (!verify({}, {})) return false;
  // Records of new bytes have no callback here, so they are checked and skipped.
  return verify({}, apply);
}

bool Journal::read_records(const Records& new_bytes, const Records& old_bytes) { return verify(new_bytes, old_bytes); }

bool Journal::verify(const Records& new_bytes, const Records& old_bytes) {
  other_layout_ = false;
  Reader reader(host_, fd_);
  const std::string fields(reader.take(kHeaderFields));
  if (fields.size() < sizeof kMagic || fields.compare(0, kMagicFamily, kMagic, kMagicFamily) != 0) return false;
  if (fields.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
    other_layout_ = true;
    return false;
  }
  // The length is bounded before it is used, as take() would otherwise size its buffer from a
  // damaged number.
  if (fields.size() < kHeaderFields || get_u64(fields, kHeaderFields - 8) > kMaxName) return false;
  const std::string name(reader.take(get_u64(fields, kHeaderFields - 8)));
  const std::string_view header_checksum = reader.take(kChecksumSize);
  if (name.size() < get_u64(fields, kHeaderFields - 8) || header_checksum.size() < kChecksumSize ||
      get_u64(header_checksum, 0) != mixed(0, fields + name)) {
    return false;
  }
  // Set only once the header's checksum matches; after a bad header, header() still returns what
  // it held before.
  header_ = decoded(fields, name);
  std::uint64_t chain = mixed(0, fields + name + std::string(header_checksum));
  for (std::uint64_t records = 0;; ++records) {
    const std::string head(reader.take(kRecordHead));
    if (head.size() < kRecordHead) return false;
    const std::uint64_t offset = get_u64(head, 0);
    const std::uint64_t length_field = get_u64(head, 8);
    // A journal that ends without this record runs out of bytes at the head above and is reported
    // as torn.
    if (offset == kClosingMark) {
      const std::string_view checksum = reader.take(kChecksumSize);
      return length_field == records && checksum.size() == kChecksumSize &&
             get_u64(checksum, 0) == mixed(chain, head);
    }
    const bool new_record = (length_field & kNewBytesMark) != 0;
    const std::uint64_t length = length_field & ~kNewBytesMark;
    if (length > kMaxRecord || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    // Copied because taking the checksum next may refill the buffer under a view.
    const std::string bytes(reader.take(length));
    const std::string_view checksum = reader.take(kChecksumSize);
    chain = mixed(mixed(chain, head), bytes);
    if (bytes.size() < length || checksum.size() < kChecksumSize || get_u64(checksum, 0) != chain) return false;
    const Records& given = new_record ? new_bytes : old_bytes;
    // Runs only after the record's own checksum has matched, yet a later record may still prove
    // bad, which is why replay() makes a full pass first.
    if (given) given(static_cast<off_t>(offset), bytes);
  }
}

// Only the name goes: the descriptor stays open until the destructor runs.
int Journal::remove_name() { return host_.unlinkat(place_.dir(), place_.name, 0); }

int Journal::sync_directory() { return sync_held_directory(host_, place_); }

void Journal::remove() noexcept {
  // Syncing comes after the unlink, since otherwise a crash could bring the name back. Failures
  // are dropped because nothing may be raised from here.
  if (remove_name() == 0) static_cast<void>(sync_directory());
}

}  // namespace forms
