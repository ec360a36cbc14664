/*
 * Finds a byte pattern that may hold wildcards and may ignore case. The constructor folds the
 * pattern and picks an anchor, its longest run of fixed bytes; find() seeks the anchor and has
 * matches_at() check the whole pattern around each hit. Text to be searched must first go through
 * fold() of the same matcher, because the search compares bytes as they stand.
 */
#include "editor/byte_pattern.h"

#include <string.h>

#include <array>
#include <cstdint>

#include "forms/core/cp850.h"

namespace korvex {

namespace {

// An offset past the end of `any` counts as fixed, so an empty vector means no wildcards.
bool is_any(const std::vector<bool>& any, std::size_t i) { return i < any.size() && any[i]; }

// Letters in upper case, through a table of the run time's conversion: it runs over every
// byte searched.
void fold_all(char* bytes, std::size_t count) {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> upper{};
    for (std::size_t i = 0; i < upper.size(); ++i) {
      upper[i] = static_cast<char>(forms::upper_case_byte(static_cast<std::uint8_t>(i)));
    }
    return upper;
  }();
  // Without the unsigned cast, bytes from 0x80 up could give a negative index where char is
  // signed.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = table[static_cast<unsigned char>(bytes[i])];
}

}  // namespace

PatternMatcher::PatternMatcher(const BytePattern& pattern)
    : needle_(pattern.bytes), any_(pattern.any), match_case_(pattern.match_case) {
  fold(needle_.data(), needle_.size());
  std::size_t best_length = 0;
  for (std::size_t i = 0; i < needle_.size();) {
    if (is_any(any_, i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < needle_.size() && !is_any(any_, end)) ++end;
    // Strictly longer, so the first of equal runs wins. For "ab", one wildcard and "cde", the
    // anchor is "cde" at 3.
    if (end - i > best_length) {
      best_length = end - i;
      anchor_at_ = i;
    }
    i = end;
  }
  anchor_ = needle_.substr(anchor_at_, best_length);
}

void PatternMatcher::fold(char* bytes, std::size_t count) const {
  if (!match_case_) fold_all(bytes, count);
}

bool PatternMatcher::matches_at(std::string_view bytes, std::size_t at) const {
  // The first test keeps the unsigned subtraction in the second from wrapping round.
  if (at > bytes.size() || bytes.size() - at < needle_.size()) return false;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    if (!is_any(any_, i) && bytes[at + i] != needle_[i]) return false;
  }
  return true;
}

std::size_t PatternMatcher::find(std::string_view bytes, std::size_t from) const {
  if (bytes.size() < needle_.size() || from > bytes.size() - needle_.size()) return std::string_view::npos;
  if (anchor_.empty()) return from;
  // The anchor of a match that starts at s lies at s + anchor_at_; it may start no later than
  // the last place a whole match fits.
  const std::size_t last_start = bytes.size() - needle_.size();
  for (std::size_t at = from + anchor_at_; at <= last_start + anchor_at_;) {
    // The span ends where the anchor of the last fitting match ends: with 10 bytes, a pattern of 6
    // and its 3-byte anchor at 3, last_start is 4 and the span stops at 10.
    const void* hit = ::memmem(bytes.data() + at, last_start + anchor_at_ + anchor_.size() - at, anchor_.data(),
                               anchor_.size());
    if (hit == nullptr) break;
    const auto start = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) - anchor_at_;
    if (matches_at(bytes, start)) return start;
    // One byte on, not a whole anchor, since the next hit may overlap this one.
    at = start + anchor_at_ + 1;
  }
  return std::string_view::npos;
}

std::size_t PatternMatcher::find_last(std::string_view bytes) const {
  if (anchor_.empty()) return bytes.size() < needle_.size() ? std::string_view::npos : bytes.size() - needle_.size();
  std::size_t last = std::string_view::npos;
  // Overlapping matches count too; once at + 1 leaves no room for a match, find() gives npos.
  for (std::size_t at = find(bytes); at != std::string_view::npos; at = find(bytes, at + 1)) last = at;
  return last;
}

bool only_zeros_fixed(const BytePattern& pattern) {
  for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
    if (!is_any(pattern.any, i) && pattern.bytes[i] != '\0') return false;
  }
  return true;
}

}  // namespace korvex
