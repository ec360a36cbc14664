#include "forms/dos/binary_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "forms/core/errors.h"
#include "forms/dos/host_io.h"
#include "forms/dos/in_place_write.h"

namespace forms {
namespace {

constexpr off_t kCacheBlock = 4096;

// Collected writes this close together go out as one write, the bytes between them
// rewritten with their old values: fewer calls, and fewer partial states on a failure.
constexpr off_t kMergeGap = 64 * 1024;

constexpr off_t kMaxOffset = std::numeric_limits<off_t>::max();

// How often the open looks at a name that changes between the look and the open.
constexpr int kLooks = 3;

}  // namespace

// One range of the file that commit() rewrites, with its old bytes for the way back.
struct BinaryFile::Span {
  off_t start = 0;
  off_t end = 0;
  std::string old_bytes;  // the part that lay inside the old length
  std::string new_bytes;
};

FileReplaced::FileReplaced()
    : RuntimeError(kPathFileAccessError,
                   "The file was replaced or removed right before it was written; nothing was written") {}

BinaryFile::BinaryFile(HostFs& host, const std::string& host_path, Use use) : host_(host), use_(use) {
  open_looking_again([&] {
    held_ = resolve_place(host_, host_path);
    return held_;
  });
}

BinaryFile::BinaryFile(HostFs& host, const FilePlace& held, Use use) : host_(host), use_(use), held_(held) {
  open_looking_again([&] { return place_again(host_, held_); });
}

void BinaryFile::open_looking_again(const std::function<FilePlace()>& look) {
  for (int looks = 1; !open_once(look()); ++looks) {
    // The name keeps changing under us (a link swapped in, a file made or replaced).
    if (looks == kLooks) raise_error(kPathFileAccessError);
  }
  // Opening with O_NONBLOCK kept a FIFO or a device from blocking; they are refused here.
  if (!S_ISREG(opened_.st_mode)) {
    close_quietly();
    raise_error(kPathFileAccessError);
  }
  if (const int error = host_.set_blocking(fd_)) close_and_raise(error);
}

// A missing file is created only where the name itself is missing, never through a link;
// a link that is not trusted is followed for reading only. The open refuses a link in the
// last place, so that one swapped in after the look cannot redirect it. False when the name
// changed between the look and the open.
bool BinaryFile::open_once(const FilePlace& target) {
  constexpr int kCommon = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  struct Attempt {
    int flags;
    bool read;
    bool write;
  };
  constexpr Attempt kCreate[] = {{O_RDWR | O_CREAT | O_EXCL, true, true}, {O_WRONLY, false, true}, {O_RDONLY, true, false}};
  constexpr Attempt kExisting[] = {{O_RDWR, true, true}, {O_WRONLY, false, true}, {O_RDONLY, true, false}};
  // Reading alone: read-only first; when that is refused, the usual order and its errors.
  constexpr Attempt kReadFirst[] = {
      {O_RDONLY, true, false}, {O_RDWR, true, true}, {O_WRONLY, false, true}, {O_RDONLY, true, false}};
  if (!target.info && target.through_link) raise_error(kPathFileAccessError);
  std::span<const Attempt> attempts = target.info ? std::span<const Attempt>(kExisting) : std::span<const Attempt>(kCreate);
  const bool read_first = use_ == Use::kReadOnly && target.info && target.trusted;
  if (read_first) attempts = kReadFirst;
  if (!target.trusted || use_ == Use::kNeverWrite) attempts = std::span<const Attempt>(kExisting).last(1);
  int first_error = 0;
  for (const Attempt& attempt : attempts) {
    const bool usual = !read_first || &attempt != attempts.data();
    const int error = host_.openat(target.dir(), target.name, attempt.flags | kCommon, 0666, fd_);
    if (error == 0) {
      can_read_ = attempt.read;
      can_write_ = attempt.write;
      created_ = (attempt.flags & O_CREAT) != 0;
      break;
    }
    fd_ = -1;
    if (error == ELOOP || error == EEXIST || (target.info && error == ENOENT)) return false;
    if (first_error == 0 && usual) first_error = error;
  }
  if (fd_ < 0) raise_errno(first_error);
  if (const int error = host_.fstat(fd_, opened_)) close_and_raise(error);
  const bool replaced = target.info && (opened_.st_dev != target.info->st_dev || opened_.st_ino != target.info->st_ino);
  if (replaced) {
    close_quietly();
    return false;
  }
  place_ = target;
  return true;
}

bool BinaryFile::still_named(struct stat* open) const {
  try {
    return names_open_file(host_, place_again(host_, held_), fd_, open);
  } catch (const RuntimeError&) {
    return false;  // the held directory lost the name, or what is there cannot be followed
  }
}

BinaryFile::~BinaryFile() { close_quietly(); }

void BinaryFile::close_quietly() noexcept {
  // Nothing is left to report: writes are synced before the file is closed.
  if (fd_ >= 0) static_cast<void>(host_.close(fd_));
  fd_ = -1;
}

void BinaryFile::close_and_raise(int error, std::string note) {
  close_quietly();
  raise_errno(error, std::move(note));
}

std::int64_t BinaryFile::length() const {
  struct stat info {};
  if (const int error = host_.fstat(fd_, info)) raise_errno(error);
  std::int64_t length = info.st_size;
  if (!pending_.empty()) length = std::max<std::int64_t>(length, pending_.rbegin()->first + 1);
  if (cut_) length = std::min<std::int64_t>(length, *cut_);
  return length;
}

bool BinaryFile::cache_holds(off_t offset) const {
  return offset >= cache_start_ && offset - cache_start_ < static_cast<off_t>(cache_.size());
}

// The read that filled the cache ended at the end of the file, so nothing lies at `offset`
// or after it until the file is read anew.
bool BinaryFile::past_known_end(off_t offset) const {
  return cache_ends_file_ && offset >= cache_start_ + static_cast<off_t>(cache_.size());
}

void BinaryFile::fill_cache(off_t offset) {
  cache_start_ = offset - offset % kCacheBlock;
  const off_t room = kMaxOffset - cache_start_;
  cache_.resize(static_cast<std::size_t>(std::min(kCacheBlock, room)));
  std::size_t got = 0;
  if (const int error = read_fully(host_, fd_, cache_.data(), cache_.size(), cache_start_, got)) {
    cache_.clear();
    cache_ends_file_ = false;
    raise_errno(error);
  }
  cache_ends_file_ = got < cache_.size();
  cache_.resize(got);
}

std::optional<std::uint8_t> BinaryFile::byte_at(off_t offset) {
  if (const auto written = pending_.find(offset); written != pending_.end()) return written->second;
  if (!cache_holds(offset) && !past_known_end(offset)) fill_cache(offset);
  if (cache_holds(offset)) return static_cast<std::uint8_t>(cache_[static_cast<std::size_t>(offset - cache_start_)]);
  if (!pending_.empty() && offset < pending_.rbegin()->first) return 0;
  return std::nullopt;
}

std::size_t BinaryFile::bytes_at(off_t offset, std::size_t count, std::string& out) {
  std::size_t appended = 0;
  if (!pending_.empty()) {
    for (; appended < count; ++appended) {
      const auto byte = byte_at(offset + static_cast<off_t>(appended));
      if (!byte) break;
      out.push_back(static_cast<char>(*byte));
    }
    return appended;
  }
  while (appended < count) {
    const off_t at = offset + static_cast<off_t>(appended);
    if (!cache_holds(at) && !past_known_end(at)) fill_cache(at);
    if (!cache_holds(at)) break;
    const auto start = static_cast<std::size_t>(at - cache_start_);
    const std::size_t taken = std::min(count - appended, cache_.size() - start);
    out.append(cache_, start, taken);
    appended += taken;
  }
  return appended;
}

std::vector<BinaryFile::Span> BinaryFile::plan_spans() const {
  // A write-only file cannot be read back, so its spans hold exactly the written bytes.
  const off_t merge_gap = can_read_ ? kMergeGap : 0;
  std::vector<Span> spans;
  for (const auto& entry : pending_) {
    const off_t offset = entry.first;
    if (spans.empty() || offset - spans.back().end > merge_gap) spans.push_back(Span{offset, offset, {}, {}});
    spans.back().end = offset + 1;
  }
  return spans;
}

int BinaryFile::read_old_bytes(std::vector<Span>& spans, off_t& old_length) {
  for (Span& span : spans) {
    if (!can_read_ || span.start >= old_length) continue;
    const off_t inside = std::min(span.end, old_length) - span.start;
    span.old_bytes.resize(static_cast<std::size_t>(inside));
    std::size_t got = 0;
    if (const int error = read_fully(host_, fd_, span.old_bytes.data(), span.old_bytes.size(), span.start, got)) {
      return error;
    }
    span.old_bytes.resize(got);
    if (static_cast<off_t>(got) < inside) old_length = span.start + static_cast<off_t>(got);  // the file shrank meanwhile
  }
  return 0;
}

void BinaryFile::fill_new_bytes(std::vector<Span>& spans) const {
  for (Span& span : spans) {
    // The bytes between collected writes keep their old values.
    span.new_bytes = span.old_bytes;
    span.new_bytes.resize(static_cast<std::size_t>(span.end - span.start), '\0');
    for (auto it = pending_.lower_bound(span.start); it != pending_.end() && it->first < span.end; ++it) {
      span.new_bytes[static_cast<std::size_t>(it->first - span.start)] = static_cast<char>(it->second);
    }
  }
}

// A file we may write but not read: its old bytes cannot be kept, so a failure can only
// cut it back to its old length.
void BinaryFile::write_unread(const std::vector<Span>& spans, off_t old_length) {
  int error = 0;
  for (const Span& span : spans) {
    if (error == 0) error = write_fully(host_, fd_, span.new_bytes.data(), span.new_bytes.size(), span.start);
  }
  if (error == 0) error = host_.fsync(fd_);
  if (error == 0) return;
  struct stat now {};
  const bool grew = host_.fstat(fd_, now) != 0 || now.st_size > old_length;
  if (grew && host_.ftruncate(fd_, old_length) != 0) {
    close_and_raise(error, "The file could not be cut back to its old length of " + std::to_string(old_length) +
                               " bytes and is now longer than before");
  }
  static_cast<void>(host_.fsync(fd_));
  close_and_raise(error);
}

void BinaryFile::commit() {
  const auto fail = [this](int error) {
    pending_.clear();
    close_and_raise(error);
  };
  if (pending_.empty() && !cut_) {
    close_quietly();
    return;
  }
  // Everything that can fail before the first write comes first, so that such a failure
  // leaves nothing to put back.
  struct stat info {};
  if (const int error = host_.fstat(fd_, info)) fail(error);
  off_t old_length = info.st_size;
  std::vector<Span> spans = plan_spans();
  if (const int error = read_old_bytes(spans, old_length); error != 0) fail(error);
  fill_new_bytes(spans);
  pending_.clear();
  if (!can_read_) {
    write_unread(spans, old_length);
    close_quietly();
    return;
  }
  std::vector<ByteChange> changes;
  changes.reserve(spans.size());
  off_t new_length = old_length;
  for (const Span& span : spans) {
    changes.push_back({span.start, span.new_bytes});
    new_length = std::max(new_length, span.end);
  }
  InPlaceWrite write;
  write.changes = changes;
  if (cut_ && *cut_ < new_length) write.length = *cut_;
  write.before_first_byte = [this] {
    if (!still_named()) throw FileReplaced();
  };
  try {
    write_in_place(host_, place_, fd_, write);
  } catch (...) {
    close_quietly();
    throw;
  }
  // The data is durable once fsync succeeded; close has nothing left to report.
  close_quietly();
}

}  // namespace forms
