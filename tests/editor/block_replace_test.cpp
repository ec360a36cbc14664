/*
 * Checks replacing all matches in a block of bytes and finding the next match from an offset. A
 * find request is compiled into a pattern, the pattern is run over the text, and the change that
 * comes back is applied here and compared with the expected text.
 */
#include "editor/block_replace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/find_request.h"

namespace korvex {
namespace {

struct ReplaceAll {
  // The request holds the text, then whether it is hex, then whether case must match.
  FindRequest find;
  std::string text;
  std::string replacement;
  std::string result;
  int matches;
};

// A change is one span, from up to but not including to, plus the bytes that take its place.
// Without a match the span is not consulted.
std::string applied(const std::string& text, const Replacements& change) {
  if (change.matches == 0) return text;
  return text.substr(0, change.from) + change.bytes + text.substr(change.to);
}

TEST(BlockReplaceTest, ReplaceAllWithAndWithoutWildcards) {
  // Matches are taken from the left and never share bytes. In the last row the match covers
  // offsets 1 to 3, so the search resumes at "c" and the zero at 3 cannot open a second match.
  // Strings with zero bytes need an explicit length.
  const std::vector<ReplaceAll> cases = {
      {{"cat", false, true}, "a cat, a Cat, a cat.", "dog", "a dog, a Cat, a dog.", 2},
      {{"cat", false, false}, "a cat, a Cat, a cat.", "dog", "a dog, a dog, a dog.", 3},
      {{"cat", false, true}, "no such thing", "dog", "no such thing", 0},
      {{"aa", false, true}, "aaaaa", "b", "bba", 2},  // no overlaps, from the start
      {{"cat", false, true}, "catcat", "", "", 2},    // an empty replacement removes
      {{"cat", false, true}, "cat", "tiger", "tiger", 1},
      {{"63 ?? 74", true, false}, "cat cut c\x01t", "X", "X X X", 3},
      {{"?? 61", true, false}, "banana", "-", "---", 3},
      {{"?? ??", true, false}, "abcde", "Z", "ZZe", 2},
      {{"00 ?? 00", true, false}, std::string("a\0b\0c\0", 6), "|", std::string("a|c\0", 4), 1},
  };
  for (const ReplaceAll& c : cases) {
    const std::optional<BytePattern> pattern = search_pattern(c.find);
    ASSERT_TRUE(pattern.has_value()) << c.find.text;
    const Replacements change = replace_all_in(*pattern, c.text, c.replacement);
    EXPECT_EQ(change.matches, c.matches) << c.find.text << " in " << c.text;
    EXPECT_EQ(applied(c.text, change), c.result) << c.find.text << " in " << c.text;
  }
}

TEST(BlockReplaceTest, TheNextMatchStartsAtOrAfterTheOffsetAndLiesWhollyInTheText) {
  const BytePattern cat = *search_pattern({"cat", false, false});
  const BytePattern any_t = *search_pattern({"?? 74", true, false});
  EXPECT_EQ(next_match_in(cat, "a CAT cat", 0), 2u);
  EXPECT_EQ(next_match_in(cat, "a CAT cat", 2), 2u) << "at the offset itself";
  EXPECT_EQ(next_match_in(cat, "a CAT cat", 3), 6u);
  EXPECT_EQ(next_match_in(cat, "a CAT ca", 3), std::string::npos) << "cut off by the end";
  // The wildcard takes the first "t"; a lone "t" leaves it no byte to stand on.
  EXPECT_EQ(next_match_in(any_t, "tt", 0), 0u);
  EXPECT_EQ(next_match_in(any_t, "t", 0), std::string::npos);
}

}  // namespace
}  // namespace korvex
