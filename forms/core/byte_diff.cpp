#include "forms/core/byte_diff.h"

#include <algorithm>
#include <cstddef>

namespace forms {
namespace {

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
    for (int d = 0; d <= limit; ++d) {
      // Round d starts from the points of round d - 1: kept for the walk back.
      rounds_.insert(rounds_.end(), furthest.begin() + centre - d, furthest.begin() + centre + d + 1);
      for (int k = -d; k <= d; k += 2) {
        const bool down = k == -d || (k != d && at(furthest, centre, k - 1) < at(furthest, centre, k + 1));
        int x = down ? at(furthest, centre, k + 1) : at(furthest, centre, k - 1) + 1;
        int y = x - k;
        while (x < n && y < m && a_[static_cast<std::size_t>(x)] == b_[static_cast<std::size_t>(y)]) {
          ++x;
          ++y;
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

  std::vector<bool> inserted;   // by offset in b
  std::vector<int> removed_at;  // offsets in b where bytes of a went, in no order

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
    inserted.assign(b_.size(), false);
    for (int d = edits; d > 0; --d) {
      const int k = x - y;
      const bool down = k == -d || (k != d && round_point(d, k - 1) < round_point(d, k + 1));
      const int previous_k = down ? k + 1 : k - 1;
      const int previous_x = round_point(d, previous_k);
      const int previous_y = previous_x - previous_k;
      // The step of round d left (previous_x, previous_y); the bytes after it up to (x, y) match.
      if (down) {
        inserted[static_cast<std::size_t>(previous_y)] = true;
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
  const auto prefix = static_cast<std::size_t>(
      std::mismatch(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(shorter), now.begin()).first -
      original.begin());
  const std::size_t rest = shorter - prefix;
  const auto suffix = static_cast<std::size_t>(
      std::mismatch(original.rbegin(), original.rbegin() + static_cast<std::ptrdiff_t>(rest), now.rbegin()).first -
      original.rbegin());
  const std::string_view a = original.substr(prefix, original.size() - prefix - suffix);
  const std::string_view b = now.substr(prefix, now.size() - prefix - suffix);
  const int offset = static_cast<int>(prefix);
  const int end = static_cast<int>(now.size());
  std::vector<ByteRange> ranges;
  if (a.empty() && b.empty()) return ranges;
  ShortestEdit edit(a, b);
  if (a.empty() || b.empty() || !edit.run(kMostEdits)) {
    // One block of difference: what stands in its place is marked, or the byte after it.
    const int to = b.empty() ? std::min(offset + 1, end) : offset + static_cast<int>(b.size());
    if (to > offset) ranges.push_back({offset, to});
    return ranges;
  }
  std::vector<bool> marked = edit.inserted;
  marked.push_back(false);  // the byte after b, which a removal at b's end marks
  for (const int at : edit.removed_at) {
    const auto place = static_cast<std::size_t>(at);
    const bool beside_insertion = edit.inserted.size() > place ? edit.inserted[place] : false;
    const bool after_insertion = place > 0 && edit.inserted[place - 1];
    if (!beside_insertion && !after_insertion) marked[place] = true;
  }
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const int at = offset + static_cast<int>(i);
    if (marked[i] && at < end) add(ranges, at, at + 1);
  }
  return ranges;
}

}  // namespace forms
