/*
 * Matches are looked for in a copy folded by the matcher, while the bytes kept between them are
 * taken from the text as given, so their case survives.
 */
#include "editor/block_replace.h"

namespace korvex {

namespace {

std::string folded(const PatternMatcher& matcher, std::string_view text) {
  std::string bytes(text);
  matcher.fold(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

std::size_t next_match_in(const BytePattern& pattern, std::string_view text, std::size_t from) {
  const PatternMatcher matcher(pattern);
  return matcher.find(folded(matcher, text), from);
}

Replacements replace_all_in(const BytePattern& pattern, std::string_view text, std::string_view replacement) {
  const PatternMatcher matcher(pattern);
  const std::string bytes = folded(matcher, text);
  Replacements change;
  std::size_t at = matcher.find(bytes);
  if (at == std::string_view::npos) return change;
  change.from = at;
  while (at != std::string_view::npos) {
    // Keeps the stretch between two matches: replacing "ab" by "X" in "ab-ab", `to` goes from 2 to
    // 5 and `bytes` from "X" to "X-X".
    if (change.matches > 0) change.bytes.append(text.substr(change.to, at - change.to));
    change.bytes.append(replacement);
    change.to = at + matcher.length();
    ++change.matches;
    at = matcher.find(bytes, change.to);
  }
  return change;
}

}  // namespace korvex
