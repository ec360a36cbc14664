#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/byte_pattern.h"

// Finding and replacing a pattern's matches in the memory block's text.
namespace korvex {

// The first match that starts at `from` or after it and lies wholly in `text`; npos when
// none. Letters of `text` count in either case when the pattern's case does not matter.
std::size_t next_match_in(const BytePattern& pattern, std::string_view text, std::size_t from);

// One change of a text: the offsets [from, to) give way to `bytes`.
struct Replacements {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string bytes;
  int matches = 0;  // how many matches it replaces; 0: no change
};

// Every match in `text`, taken from the start without overlapping the one before, replaced
// by `replacement`, as one change from the first match's start to the last one's end.
Replacements replace_all_in(const BytePattern& pattern, std::string_view text, std::string_view replacement);

}  // namespace korvex
