#include "editor/compare_walk.h"

#include <algorithm>
#include <cstring>

namespace korvex {

namespace {

struct Stopped {};  // the progress asked to stop

// Both sides' data within [0, limit), as sorted ranges apart from each other: what lies
// outside them is a hole in both, where the sides are equal.
std::vector<FileRange> data_of_either(const std::vector<FileRange>& a, const std::vector<FileRange>& b,
                                      std::int64_t limit) {
  std::vector<FileRange> all;
  for (const std::vector<FileRange>* side : {&a, &b}) {
    for (FileRange range : *side) {
      range.end = std::min(range.end, limit);
      if (range.begin < range.end) all.push_back(range);
    }
  }
  std::sort(all.begin(), all.end(), [](FileRange x, FileRange y) { return x.begin < y.begin; });
  std::vector<FileRange> merged;
  for (const FileRange& range : all) {
    if (!merged.empty() && range.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, range.end);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

// The offsets the two sides share are [0, common_); from there to longer_ only one side has
// bytes, so they all differ.
class Walker {
 public:
  Walker(const CompareSide& a, const CompareSide& b, std::size_t chunk, const SearchProgress& progress)
      : a_(a),
        b_(b),
        common_(std::min(a.size, b.size)),
        longer_(std::max(a.size, b.size)),
        chunk_(static_cast<std::int64_t>(std::max<std::size_t>(chunk, 1))),
        progress_(progress),
        ranges_(data_of_either(a.data, b.data, common_)),
        a_bytes_(static_cast<std::size_t>(chunk_)),
        b_bytes_(static_cast<std::size_t>(chunk_)) {}

  std::int64_t longer() const { return longer_; }

  // The progress's whole: the bytes to read in [from, to).
  void set_total(std::int64_t from, std::int64_t to) {
    total_ = 0;
    for (const FileRange& range : ranges_) {
      total_ += std::max<std::int64_t>(0, std::min(range.end, to) - std::max(range.begin, from));
    }
  }

  bool differs(std::int64_t offset) {
    if (offset < 0 || offset >= longer_) return false;
    if (offset >= common_) return true;
    read_both(offset, 1);
    return a_bytes_[0] != b_bytes_[0];
  }

  // The first offset from `from` on at which the sides differ; longer_ when none.
  std::int64_t first_differing(std::int64_t from) {
    for (const FileRange& range : ranges_) {
      if (range.end <= from) continue;
      if (const std::int64_t hit = scan_forward(std::max(range.begin, from), range.end, true); hit >= 0) return hit;
    }
    return std::min(std::max(from, common_), longer_);
  }

  // The first offset from `from` on at which the sides are equal; longer_ when they differ
  // up to its end.
  std::int64_t first_equal(std::int64_t from) {
    if (from >= common_) return std::max(from, longer_);
    std::int64_t at = from;
    for (const FileRange& range : ranges_) {
      if (range.end <= at) continue;
      if (range.begin > at) return at;  // a hole of both
      if (const std::int64_t hit = scan_forward(at, range.end, false); hit >= 0) return hit;
      at = range.end;
    }
    return at < common_ ? at : longer_;
  }

  // The last offset before `before` at which the sides differ; -1 when none.
  std::int64_t last_differing(std::int64_t before) {
    const std::int64_t top = std::min(before, longer_);
    if (top > common_) return top - 1;
    for (auto range = ranges_.rbegin(); range != ranges_.rend(); ++range) {
      if (range->begin >= top) continue;
      if (const std::int64_t hit = scan_backward(range->begin, std::min(range->end, top), true); hit >= 0) return hit;
    }
    return -1;
  }

  // The last offset before `before` at which the sides are equal; -1 when none.
  std::int64_t last_equal(std::int64_t before) {
    std::int64_t at = std::min(before, common_);
    for (auto range = ranges_.rbegin(); range != ranges_.rend(); ++range) {
      if (range->begin >= at) continue;
      if (range->end < at) return at - 1;  // a hole of both
      if (const std::int64_t hit = scan_backward(range->begin, at, false); hit >= 0) return hit;
      at = range->begin;
    }
    return at - 1;
  }

 private:
  // The first (forward) or last (backward) offset in [from, to) whose bytes differ, or are
  // equal when `differing` is false; -1 when none.
  std::int64_t scan_forward(std::int64_t from, std::int64_t to, bool differing) {
    for (std::int64_t at = from; at < to;) {
      const std::int64_t count = std::min(chunk_, to - at);
      read_both(at, count);
      if (const std::int64_t hit = first_in_chunk(count, differing); hit >= 0) return at + hit;
      advanced(count);
      at += count;
    }
    return -1;
  }

  std::int64_t scan_backward(std::int64_t from, std::int64_t to, bool differing) {
    for (std::int64_t end = to; end > from;) {
      const std::int64_t count = std::min(chunk_, end - from);
      const std::int64_t at = end - count;
      read_both(at, count);
      if (const std::int64_t hit = last_in_chunk(count, differing); hit >= 0) return at + hit;
      advanced(count);
      end = at;
    }
    return -1;
  }

  std::int64_t first_in_chunk(std::int64_t count, bool differing) const {
    const char* a = a_bytes_.data();
    const char* b = b_bytes_.data();
    const auto size = static_cast<std::size_t>(count);
    if (differing) {
      if (std::memcmp(a, b, size) == 0) return -1;
      return std::mismatch(a, a + size, b).first - a;
    }
    for (std::size_t i = 0; i < size; ++i) {
      if (a[i] == b[i]) return static_cast<std::int64_t>(i);
    }
    return -1;
  }

  std::int64_t last_in_chunk(std::int64_t count, bool differing) const {
    const char* a = a_bytes_.data();
    const char* b = b_bytes_.data();
    if (differing && std::memcmp(a, b, static_cast<std::size_t>(count)) == 0) return -1;
    for (std::int64_t i = count - 1; i >= 0; --i) {
      if ((a[i] != b[i]) == differing) return i;
    }
    return -1;
  }

  void read_both(std::int64_t at, std::int64_t count) {
    a_.read(at, static_cast<std::size_t>(count), a_bytes_.data());
    b_.read(at, static_cast<std::size_t>(count), b_bytes_.data());
  }

  void advanced(std::int64_t bytes) {
    done_ += bytes;
    if (progress_ && !progress_(std::min(done_, total_), total_)) throw Stopped{};
  }

  const CompareSide& a_;
  const CompareSide& b_;
  std::int64_t common_;
  std::int64_t longer_;
  std::int64_t chunk_;
  const SearchProgress& progress_;
  std::vector<FileRange> ranges_;
  std::vector<char> a_bytes_;
  std::vector<char> b_bytes_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
};

}  // namespace

DifferenceResult find_difference(const CompareSide& a, const CompareSide& b, std::int64_t caret, bool forward,
                                 std::size_t chunk, const SearchProgress& progress) {
  Walker walk(a, b, chunk, progress);
  try {
    if (forward) {
      walk.set_total(caret + 1, walk.longer());
      // A difference the caret stands in goes on after it: the next one starts past its end.
      const std::int64_t from = walk.differs(caret) ? walk.first_equal(caret + 1) : caret + 1;
      const std::int64_t first = walk.first_differing(from);
      if (first < walk.longer()) return {DifferenceResult::Outcome::kFound, first};
      return {};
    }
    walk.set_total(0, caret);
    const std::int64_t last = walk.last_differing(caret);
    if (last < 0) return {};
    return {DifferenceResult::Outcome::kFound, walk.last_equal(last) + 1};
  } catch (const Stopped&) {
    return {DifferenceResult::Outcome::kStopped, 0};
  }
}

}  // namespace korvex
