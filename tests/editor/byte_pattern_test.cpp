#include "editor/byte_pattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/find_request.h"

namespace korvex {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Offsets of the first and last match, both kNone when there is none.
struct Match {
  FindRequest request;
  std::string bytes;
  std::size_t first;
  std::size_t last;
};

TEST(BytePatternTest, TextAndHexWithAndWithoutWildcardsMatchWhereTheyLieWholly) {
  // The zeros are appended as characters because a literal would end at them. "MZ" lies at 1 and 5
  // and "mz" at 9, in 11 bytes, so a three-byte pattern can start no later than 8.
  const std::string hay = std::string("xMZ\x90") + '\0' + "MZ\x91" + '\0' + "mz";
  const std::vector<Match> matches = {
      {{"MZ", false, true}, hay, 1, 5},
      {{"mz", false, false}, hay, 1, 9},
      {{"mz", false, true}, hay, 9, 9},
      {{"4D 5A 90", true, false}, hay, 1, 1},
      {{"4D 5A ??", true, false}, hay, 1, 5},
      {{"??5a", true, false}, hay, 1, 5},
      {{"4D ?? ?? 00", true, false}, hay, 1, 5},
      {{"?? ?? ??", true, false}, hay, 0, 8},
      {{"6D 7A ??", true, false}, hay, kNone, kNone},  // would run past the end
      {{"?? 6D 7A", true, false}, hay, 8, 8},
      {{"4D 5A 92", true, false}, hay, kNone, kNone},
      {{"?? 4D 5A 91 00", true, false}, hay, 4, 4},  // its anchor also lies at 1, where the rest fails
  };
  for (const Match& m : matches) {
    const std::optional<BytePattern> pattern = search_pattern(m.request);
    ASSERT_TRUE(pattern.has_value()) << m.request.text;
    const PatternMatcher matcher(*pattern);
    // Folding changes the bytes in place, so it works on a copy.
    std::string bytes = m.bytes;
    matcher.fold(bytes.data(), bytes.size());
    EXPECT_EQ(matcher.find(bytes), m.first) << m.request.text;
    EXPECT_EQ(matcher.find_last(bytes), m.last) << m.request.text;
  }
}

TEST(BytePatternTest, AHexPairIsTwoDigitsOrTwoQuestionMarks) {
  const std::vector<std::string> refused = {"", "  ", "4", "4D 5", "?", "4?", "?4", "4D ? ?", "GG", "???"};
  for (const std::string& text : refused) {
    EXPECT_FALSE(search_pattern({text, true, false}).has_value()) << "'" << text << "'";
  }
  const std::optional<BytePattern> pattern = search_pattern({" 4d?? 00 ", true, false});
  ASSERT_TRUE(pattern.has_value());
  // A wildcard is stored as a zero byte, so just the mask tells it from the real 00 that follows.
  EXPECT_EQ(pattern->bytes, std::string("\x4D\0\0", 3));
  EXPECT_EQ(pattern->any, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(search_pattern({"4D 00", true, false})->any.empty()) << "no wildcard, no mask";
  EXPECT_FALSE(pattern_bytes({"4D ??", true, false}).has_value()) << "a replacement takes no wildcard";
  EXPECT_EQ(search_pattern({"??", false, true})->bytes, "??") << "as text, ?? is itself";
}

}  // namespace
}  // namespace korvex
