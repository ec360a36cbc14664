#pragma once

#include <string_view>
#include <vector>

// Which bytes of a text are not in an earlier version of it, found by a diff of the two
// (a shortest edit script), so that one byte put in marks that byte and not the bytes it
// moved along.
namespace forms {

// The offsets [from, to) of a text.
struct ByteRange {
  int from = 0;
  int to = 0;
  bool operator==(const ByteRange&) const = default;
};

// The bytes of `now` that are not in `original`, in order, neither touching nor overlapping:
// bytes put in or in place of others. A removal that puts nothing in its place marks the
// byte after it, when there is one. The search costs time in proportion to the square of
// the edits it needs, so it goes on only as far as it is worth it: where more than
// `kFewEdits` bytes would have to be put in or removed (a changed byte is both) and the
// two texts are as long from their first difference to their last, the bytes that differ
// at the same offset are marked (bytes typed over); where the lengths differ and more than
// `kMostEdits` are needed, everything of `now` from the first difference to the last is.
std::vector<ByteRange> changed_bytes(std::string_view original, std::string_view now);

inline constexpr int kFewEdits = 4;
inline constexpr int kMostEdits = 32;

}  // namespace forms
