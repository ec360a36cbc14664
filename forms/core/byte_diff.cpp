#include "forms/core/byte_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace forms {
namespace {

// How many bytes from the start of `a` and `b` (both at least `count` long) are equal,
// compared a word at a time: a block holds long runs of equal bytes.
std::size_t equal_run(const char* a, const char* b, std::size_t count) {
  std::size_t same = 0;
  while (same + sizeof(std::uint64_t) <= count) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + same, sizeof x);
    std::memcpy(&y, b + same, sizeof y);
    if (x != y) break;
    same += sizeof x;
  }
  while (same < count && a[same] == b[same]) ++same;
  return same;
}

// The same from the ends backwards.
std::size_t equal_run_back(const char* a_end, const char* b_end, std::size_t count) {
  std::size_t same = 0;
  while (same + sizeof(std::uint64_t) <= count) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a_end - same - sizeof x, sizeof x);
    std::memcpy(&y, b_end - same - sizeof y, sizeof y);
    if (x != y) break;
    same += sizeof x;
  }
  while (same < count && a_end[-1 - static_cast<std::ptrdiff_t>(same)] == b_end[-1 - static_cast<std::ptrdiff_t>(same)]) {
    ++same;
  }
  return same;
}

// The edit script of `a` into `b` found by the greedy forward search for the fewest
// insertions and removals, with the furthest point of each diagonal kept per round for
// the walk back. Marks b's inserted bytes and the places in b where bytes of `a` went;
// false when more than `most` edits are needed.
class ShortestEdit {
 public:
  ShortestEdit(std::string_view a, std::string_view b) : a_(a), b_(b) {}

  bool run(int most) {
    const int n = static_cast<int>(a_.size());
    const int m = static_cast<int>(b_.size());
    const int limit = std::min(most, n + m);
    std::vector<int> furthest(static_cast<std::size_t>(2 * limit + 3), 0);
    const int centre = limit + 1;
    rounds_.reserve(static_cast<std::size_t>(limit + 1) * static_cast<std::size_t>(limit + 1));
    for (int d = 0; d <= limit; ++d) {
      // Round d starts from the points of round d - 1: kept for the walk back.
      rounds_.insert(rounds_.end(), furthest.begin() + centre - d, furthest.begin() + centre + d + 1);
      for (int k = -d; k <= d; k += 2) {
        const bool down = k == -d || (k != d && at(furthest, centre, k - 1) < at(furthest, centre, k + 1));
        int x = down ? at(furthest, centre, k + 1) : at(furthest, centre, k - 1) + 1;
        int y = x - k;
        if (x < n && y < m) {
          const std::size_t room = static_cast<std::size_t>(std::min(n - x, m - y));
          const auto run = static_cast<int>(equal_run(a_.data() + x, b_.data() + y, room));
          x += run;
          y += run;
        }
        furthest[static_cast<std::size_t>(centre + k)] = x;
        if (x >= n && y >= m) {
          walk_back(d, n, m);
          return true;
        }
      }
    }
    return false;
  }

  std::vector<int> inserted;    // offsets in b of the bytes put in, last first
  std::vector<int> removed_at;  // offsets in b where bytes of a went, last first

 private:
  static int at(const std::vector<int>& furthest, int centre, int k) {
    return furthest[static_cast<std::size_t>(centre + k)];
  }

  // The points of round d, diagonals -d to d, as they stood when round d started.
  int round_point(int d, int k) const {
    const auto first = static_cast<std::size_t>(d) * static_cast<std::size_t>(d);  // rounds 0 .. d-1 hold d*d
    return rounds_[first + static_cast<std::size_t>(k + d)];
  }

  void walk_back(int edits, int x, int y) {
    for (int d = edits; d > 0; --d) {
      const int k = x - y;
      const bool down = k == -d || (k != d && round_point(d, k - 1) < round_point(d, k + 1));
      const int previous_k = down ? k + 1 : k - 1;
      const int previous_x = round_point(d, previous_k);
      const int previous_y = previous_x - previous_k;
      // The step of round d left (previous_x, previous_y); the bytes after it up to (x, y) match.
      if (down) {
        inserted.push_back(previous_y);
      } else {
        removed_at.push_back(previous_y);
      }
      x = previous_x;
      y = previous_y;
    }
  }

  std::string_view a_;
  std::string_view b_;
  std::vector<int> rounds_;
};

void add(std::vector<ByteRange>& ranges, int from, int to) {
  if (!ranges.empty() && ranges.back().to >= from) {
    ranges.back().to = std::max(ranges.back().to, to);
  } else {
    ranges.push_back({from, to});
  }
}

}  // namespace

std::vector<ByteRange> changed_bytes(std::string_view original, std::string_view now) {
  const std::size_t shorter = std::min(original.size(), now.size());
  const std::size_t prefix = equal_run(original.data(), now.data(), shorter);
  const std::size_t suffix =
      equal_run_back(original.data() + original.size(), now.data() + now.size(), shorter - prefix);
  const std::string_view a = original.substr(prefix, original.size() - prefix - suffix);
  const std::string_view b = now.substr(prefix, now.size() - prefix - suffix);
  const int offset = static_cast<int>(prefix);
  const int end = static_cast<int>(now.size());
  std::vector<ByteRange> ranges;
  if (a.empty() && b.empty()) return ranges;
  // A one-block difference: what stands in its place is marked, or the byte after it.
  const auto one_block = [&] {
    const int to = b.empty() ? std::min(offset + 1, end) : offset + static_cast<int>(b.size());
    if (to > offset) ranges.push_back({offset, to});
    return ranges;
  };
  if (a.empty() || b.empty()) return one_block();
  ShortestEdit edit(a, b);
  if (!edit.run(kFewEdits)) {
    // Bytes typed over in place: those that differ where they stand, without the search
    // that many changes would cost.
    if (a.size() == b.size()) {
      for (std::size_t i = 0; i < b.size();) {
        i += equal_run(a.data() + i, b.data() + i, b.size() - i);
        std::size_t to = i;
        while (to < b.size() && a[to] != b[to]) ++to;
        if (to > i) add(ranges, offset + static_cast<int>(i), offset + static_cast<int>(to));
        i = to;
      }
      return ranges;
    }
    edit = ShortestEdit(a, b);
    if (!edit.run(kMostEdits)) return one_block();
  }
  // The walk back gave both lists last first.
  std::vector<int> marked(edit.inserted.rbegin(), edit.inserted.rend());
  const auto is_inserted = [&marked](int at) { return std::binary_search(marked.begin(), marked.end(), at); };
  std::vector<int> lone_removals;
  for (auto at = edit.removed_at.rbegin(); at != edit.removed_at.rend(); ++at) {
    if (!is_inserted(*at) && !is_inserted(*at - 1)) lone_removals.push_back(*at);
  }
  std::vector<int> all;
  std::merge(marked.begin(), marked.end(), lone_removals.begin(), lone_removals.end(), std::back_inserter(all));
  for (const int at : all) {
    if (offset + at < end) add(ranges, offset + at, offset + at + 1);
  }
  return ranges;
}

}  // namespace forms
