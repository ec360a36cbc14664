#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/file_search.h"
#include "editor/file_view.h"

// Walking two files side by side for the next or previous difference: in chunks of a fixed
// size, so that the memory used does not grow with the files, and past the holes both files
// share without reading them.
namespace korvex {

// One of the two files compared.
using CompareSide = FileView;

struct DifferenceResult {
  enum class Outcome : std::uint8_t { kFound, kNone, kStopped };
  Outcome outcome = Outcome::kNone;
  std::int64_t offset = 0;  // found: the 0-based offset of the difference's first byte
};

// A difference is a run of offsets at which the two sides hold different bytes or only one
// of them holds a byte (from the shorter side's end to the longer one's), so a length
// difference starts at the shorter side's end at the latest. Forward: the first difference
// that starts after `caret`; backward: the last one that starts before it. Each side is read
// `chunk` bytes at a time; `progress` is told after each chunk, as search_file tells it, and
// stops the walk when it returns false.
DifferenceResult find_difference(const CompareSide& a, const CompareSide& b, std::int64_t caret, bool forward,
                                 std::size_t chunk, const SearchProgress& progress);

}  // namespace korvex
