#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A pattern of bytes to find, in a file or in the memory block, and how it is matched.
namespace korvex {

struct BytePattern {
  std::string bytes;        // not empty
  bool match_case = true;   // false: letters match in either case (code page 850)
  std::vector<bool> any = {};  // empty, or one per byte: true where any byte matches (?? in hex)
};

// A pattern made ready for matching: its bytes in upper case when case does not matter,
// and its longest run of bytes that must match, which is looked for first.
class PatternMatcher {
 public:
  explicit PatternMatcher(const BytePattern& pattern);

  std::size_t length() const { return needle_.size(); }

  // Puts letters in upper case where case does not matter, as the bytes given to find()
  // and matches_at() must be; does nothing otherwise.
  void fold(char* bytes, std::size_t count) const;

  // Whether the pattern lies at `at` of `bytes`, wholly.
  bool matches_at(std::string_view bytes, std::size_t at) const;
  // The first offset from `from` on where it lies wholly in `bytes`; npos when none.
  std::size_t find(std::string_view bytes, std::size_t from = 0) const;
  // The last offset where it lies wholly in `bytes`; npos when none.
  std::size_t find_last(std::string_view bytes) const;

 private:
  std::string needle_;
  std::vector<bool> any_;
  bool match_case_;
  std::size_t anchor_at_ = 0;  // the longest run of bytes that must match: where it starts
  std::string anchor_;         // and its bytes; empty when every byte matches any
};

// Whether no byte but a zero byte can match the pattern where a byte is fixed (or none is).
bool only_zeros_fixed(const BytePattern& pattern);

}  // namespace korvex
