#include "editor/file_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "editor/data_stretches.h"
#include "forms/core/errors.h"

namespace korvex {

namespace {

constexpr std::int64_t kChunk = 1 << 20;

class OpenFile {
 public:
  // Through the held directory, refusing a link swapped in at the name.
  OpenFile(forms::HostFs& host, const forms::FilePlace& place) : host_(host) {
    const forms::FilePlace now = forms::place_again(host, place);
    if (const int error = host_.openat(now.dir(), now.name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0, fd_)) {
      forms::raise_errno(error);
    }
    struct stat info {};
    if (const int error = host_.fstat(fd_, info)) fail(error);
    if (!S_ISREG(info.st_mode)) {
      close();
      forms::raise_error(forms::kPathFileAccessError);
    }
    size_ = info.st_size;
  }
  ~OpenFile() { close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }
  std::int64_t size() const { return size_; }

 private:
  [[noreturn]] void fail(int error) {
    close();
    forms::raise_errno(error);
  }
  // Only read from, so a failing close loses nothing.
  void close() { static_cast<void>(host_.close(fd_)); }
  forms::HostFs& host_;
  int fd_ = -1;
  std::int64_t size_ = 0;
};

// The parts of the file a match may lie in: every stretch of data, widened by the pattern's
// length less one on both sides (a match may reach into a hole with its zero bytes), or the
// whole file when the pattern could match zero bytes only or the file system cannot tell
// data from holes.
std::vector<FileRange> ranges_to_search(const FileView& file, const BytePattern& pattern) {
  const std::int64_t size = file.size;
  const auto reach = static_cast<std::int64_t>(pattern.bytes.size()) - 1;
  if (only_zeros_fixed(pattern)) return {{0, size}};
  std::vector<FileRange> ranges;
  for (const FileRange& data : file.data) {
    const FileRange widened{std::max<std::int64_t>(0, data.begin - reach),
                            std::min<std::int64_t>(size, data.end + reach)};
    if (!ranges.empty() && widened.begin <= ranges.back().end) {
      ranges.back().end = std::max(ranges.back().end, widened.end);
    } else {
      ranges.push_back(widened);
    }
  }
  return ranges;
}

class Searcher {
 public:
  Searcher(const FileView& file, const BytePattern& pattern, const SearchProgress& progress)
      : file_(file), matcher_(pattern), progress_(progress) {
    length_ = static_cast<std::int64_t>(matcher_.length());
    chunk_ = std::max(kChunk, 2 * length_);
    buffer_.resize(static_cast<std::size_t>(chunk_));
  }

  void set_total(std::int64_t total) { total_ = total; }

  // The first match that lies within the range; -1 when none (or stopped).
  std::int64_t first_in(FileRange range) {
    std::int64_t at = range.begin;
    while (range.end - at >= length_) {
      const std::int64_t count = std::min(chunk_, range.end - at);
      const std::int64_t got = read(at, count);
      if (const std::int64_t hit = first_hit(got); hit >= 0) return at + hit;
      if (got < count || !advanced(got - (length_ - 1))) return -1;
      at += got - (length_ - 1);
    }
    return -1;
  }

  // The last match that lies within the range; -1 when none (or stopped).
  std::int64_t last_in(FileRange range) {
    std::int64_t end = range.end;
    while (end - range.begin >= length_) {
      const std::int64_t count = std::min(chunk_, end - range.begin);
      const std::int64_t at = end - count;
      const std::int64_t got = read(at, count);
      if (const std::int64_t hit = last_hit(got); hit >= 0) return at + hit;
      if (!advanced(count - (length_ - 1))) return -1;
      end = at + length_ - 1;
    }
    return -1;
  }

  bool stopped() const { return stopped_; }

 private:
  std::int64_t read(std::int64_t at, std::int64_t count) {
    file_.read(at, static_cast<std::size_t>(count), buffer_.data());
    matcher_.fold(buffer_.data(), static_cast<std::size_t>(count));
    return count;
  }

  std::int64_t first_hit(std::int64_t count) const {
    return offset_or_none(matcher_.find({buffer_.data(), static_cast<std::size_t>(count)}));
  }

  std::int64_t last_hit(std::int64_t count) const {
    return offset_or_none(matcher_.find_last({buffer_.data(), static_cast<std::size_t>(count)}));
  }

  static std::int64_t offset_or_none(std::size_t found) {
    return found == std::string_view::npos ? -1 : static_cast<std::int64_t>(found);
  }

  bool advanced(std::int64_t bytes) {
    done_ += bytes;
    if (progress_ && !progress_(std::min(done_, total_), total_)) stopped_ = true;
    return !stopped_;
  }

  const FileView& file_;
  PatternMatcher matcher_;
  const SearchProgress& progress_;
  std::int64_t length_ = 0;
  std::int64_t chunk_ = 0;
  std::vector<char> buffer_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  bool stopped_ = false;
};

// The ranges cut to where a match may lie: from `from` on (forward), or ending before a
// match that starts at `from` would end (backward).
std::vector<FileRange> clipped(std::vector<FileRange> ranges, std::int64_t low, std::int64_t high) {
  std::vector<FileRange> kept;
  for (FileRange r : ranges) {
    r.begin = std::max(r.begin, low);
    r.end = std::min(r.end, high);
    if (r.begin < r.end) kept.push_back(r);
  }
  return kept;
}

}  // namespace

SearchResult search_file(forms::HostFs& host, const std::string& host_path, const BytePattern& pattern,
                         std::int64_t from, bool forward, const SearchProgress& progress) {
  return search_file(host, forms::resolve_place(host, host_path), pattern, from, forward, progress);
}

SearchResult search_file(forms::HostFs& host, const forms::FilePlace& place, const BytePattern& pattern,
                         std::int64_t from, bool forward, const SearchProgress& progress, const BlockOverFile& block) {
  const OpenFile open(host, place);
  const FileView file = with_block(view_of_file(host, open.fd(), open.size(), !only_zeros_fixed(pattern)), block);
  const auto length = static_cast<std::int64_t>(pattern.bytes.size());
  const std::int64_t start = from - 1;  // 0-based
  std::vector<FileRange> ranges = ranges_to_search(file, pattern);
  ranges = forward ? clipped(std::move(ranges), std::max<std::int64_t>(start, 0), file.size)
                   : clipped(std::move(ranges), 0, std::min(file.size, start - 1 + length));
  Searcher searcher(file, pattern, progress);
  std::int64_t total = 0;
  for (const FileRange& r : ranges) total += r.end - r.begin;
  searcher.set_total(total);

  std::int64_t hit = -1;
  if (forward) {
    for (auto r = ranges.begin(); hit < 0 && !searcher.stopped() && r != ranges.end(); ++r) hit = searcher.first_in(*r);
  } else {
    for (auto r = ranges.rbegin(); hit < 0 && !searcher.stopped() && r != ranges.rend(); ++r) hit = searcher.last_in(*r);
  }
  if (hit >= 0) return {SearchResult::Outcome::kFound, hit + 1};
  return {searcher.stopped() ? SearchResult::Outcome::kStopped : SearchResult::Outcome::kNotFound, 0};
}

}  // namespace korvex
