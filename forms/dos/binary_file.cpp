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
#include "forms/dos/link_target.h"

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

BinaryFile::BinaryFile(HostFs& host, const std::string& host_path, Use use) : host_(host), use_(use) {
  for (int look = 1; !open_once(host_path); ++look) {
    // The name keeps changing under us (a link swapped in, a file made or replaced).
    if (look == kLooks) raise_error(kPathFileAccessError);
  }
  // Opening with O_NONBLOCK kept a FIFO or a device from blocking; they are refused here.
  if (!S_ISREG(opened_.st_mode)) {
    close_quietly();
    raise_error(kPathFileAccessError);
  }
  if (const int error = host_.set_blocking(fd_)) close_and_raise(error);
}

// A missing file is created only where the name itself is missing, never through a link;
// a link that is not trusted is followed for reading only. Every open refuses a link in the
// last place, so that one swapped in after the look cannot redirect it. False when the name
// changed between the look and the open.
bool BinaryFile::open_once(const std::string& host_path) {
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
  const LinkTarget target = follow_links(host_, host_path);
  if (!target.info && target.through_link) raise_error(kPathFileAccessError);
  std::span<const Attempt> attempts = target.info ? std::span<const Attempt>(kExisting) : std::span<const Attempt>(kCreate);
  const bool read_first = use_ == Use::kReadOnly && target.info && target.trusted;
  if (read_first) attempts = kReadFirst;
  if (!target.trusted) attempts = attempts.last(1);
  int first_error = 0;
  for (const Attempt& attempt : attempts) {
    const bool usual = !read_first || &attempt != attempts.data();
    const int error = host_.open(target.path, attempt.flags | kCommon, 0666, fd_);
    if (error == 0) {
      can_read_ = attempt.read;
      can_write_ = attempt.write;
      break;
    }
    fd_ = -1;
    if (error == ELOOP || error == EEXIST || (target.info && error == ENOENT)) return false;
    if (first_error == 0 && usual) first_error = error;
  }
  if (fd_ < 0) raise_errno(first_error);
  if (const int error = host_.fstat(fd_, opened_)) close_and_raise(error);
  const bool replaced = target.info && (opened_.st_dev != target.info->st_dev || opened_.st_ino != target.info->st_ino);
  if (replaced) close_quietly();
  return !replaced;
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

void BinaryFile::fill_cache(off_t offset) {
  cache_start_ = offset - offset % kCacheBlock;
  const off_t room = kMaxOffset - cache_start_;
  cache_.resize(static_cast<std::size_t>(std::min(kCacheBlock, room)));
  std::size_t got = 0;
  if (const int error = read_fully(host_, fd_, cache_.data(), cache_.size(), cache_start_, got)) {
    cache_.clear();
    raise_errno(error);
  }
  cache_.resize(got);
}

std::optional<std::uint8_t> BinaryFile::byte_at(off_t offset) {
  if (const auto written = pending_.find(offset); written != pending_.end()) return written->second;
  if (!cache_holds(offset)) fill_cache(offset);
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
    if (!cache_holds(at)) fill_cache(at);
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

// Best effort: the error being reported is the one that brought us here. False when the
// file grew and could not be cut back to its old length.
bool BinaryFile::put_back(const std::vector<Span>& spans, std::size_t attempted, off_t old_length,
                          const Span& cut_off) noexcept {
  static_cast<void>(write_fully(host_, fd_, cut_off.old_bytes.data(), cut_off.old_bytes.size(), cut_off.start));
  bool grew = false;
  for (std::size_t i = 0; i < attempted; ++i) {
    const Span& span = spans[i];
    static_cast<void>(write_fully(host_, fd_, span.old_bytes.data(), span.old_bytes.size(), span.start));
    grew = grew || span.end > old_length;
  }
  const bool cut_back = !grew || host_.ftruncate(fd_, old_length) == 0;
  static_cast<void>(host_.fsync(fd_));
  return cut_back;
}

void BinaryFile::commit() {
  const auto fail = [this](int error, std::string note = {}) {
    pending_.clear();
    close_and_raise(error, std::move(note));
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
  Span cut_off;  // what the cut takes off the old length, for the way back
  off_t new_length = old_length;
  for (const Span& span : spans) new_length = std::max(new_length, span.end);
  const bool cutting = cut_ && *cut_ < new_length;
  if (cutting && *cut_ < old_length) {
    std::vector<Span> cut_span = {Span{*cut_, old_length, {}, {}}};
    if (const int error = read_old_bytes(cut_span, old_length); error != 0) fail(error);
    cut_off = std::move(cut_span.front());
  }
  const auto undo = [&](std::size_t attempted, int error) {
    if (put_back(spans, attempted, old_length, cut_off)) fail(error);
    fail(error, "The file could not be cut back to its old length of " + std::to_string(old_length) +
                    " bytes and is now longer than before");
  };
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& span = spans[i];
    const int error = write_fully(host_, fd_, span.new_bytes.data(), span.new_bytes.size(), span.start);
    if (error != 0) undo(i + 1, error);
  }
  if (cutting) {
    if (const int error = host_.ftruncate(fd_, *cut_)) undo(spans.size(), error);
  }
  if (const int error = host_.fsync(fd_)) undo(spans.size(), error);
  pending_.clear();
  // The data is durable once fsync succeeded; close has nothing left to report.
  close_quietly();
}

}  // namespace forms
