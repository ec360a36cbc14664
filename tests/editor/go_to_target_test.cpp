/*
 * Checks how go_to_target turns typed text into a 1-based position, given the caret and the file
 * size, or into nullopt when the text is malformed or the result lies outside the file.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/go_to_target.h"

namespace korvex {
namespace {

// A file of 5000 bytes with the caret on byte 2000.
constexpr std::int64_t kSize = 5000;
constexpr std::int64_t kCaret = 2000;

// A sign counts from the caret and "end" from the last byte: "-0x7CF" is 2000 - 1999 = 1,
// "end-0x10" is 5000 - 16 = 4984.
TEST(GoToTarget, AbsoluteRelativeAndEndFormsInDecimalAndHex) {
  const struct {
    const char* typed;
    std::int64_t position;
  } accepted[] = {
      {"1", 1},           {"5000", 5000},        {"0x9C4", 2500},      {"9c4h", 2500},      {" 42 ", 42},
      {"+1", 2001},       {"+1000", 3000},       {"+0", 2000},         {"+3000", 5000},     {"+0x10", 2016},
      {"+10h", 2016},     {"-1", 1999},          {"-1999", 1},         {"-0x7CF", 1},       {"- 5", 1995},
      {"end", 5000},      {"END", 5000},         {"End", 5000},        {"end-1", 4999},     {"end-4999", 1},
      {"end-0x10", 4984}, {"end - 10h", 4984},   {" end ", 5000},      {"end-0", 5000},
  };
  for (const auto& c : accepted) EXPECT_EQ(go_to_target(c.typed, kCaret, kSize), c.position) << c.typed;

  // The last two are 2^64 - 1, which wrapped to 64 bits would be -1 and turn "+..." into the valid
  // position 1999.
  const char* refused[] = {
      "0",     "5001",   "+3001",  "-2000",  "-9999",  "end-5000", "end-99999999999999999999", "end+1",
      "+",     "-",      "end-",   "+-1",    "++1",    "ende",     "en",                       "",
      "0x",    "h",      "1+1",    "+0x",    "endh",   "+99999999999999999999",
      "+18446744073709551615", "-18446744073709551615",
  };
  for (const char* typed : refused) EXPECT_EQ(go_to_target(typed, kCaret, kSize), std::nullopt) << typed;
}

// With size 0 even "end" and an offset of zero name no byte.
TEST(GoToTarget, NothingInAnEmptyFile) {
  for (const char* typed : {"1", "end", "+0", "-0"}) EXPECT_EQ(go_to_target(typed, 1, 0), std::nullopt) << typed;
}

}  // namespace
}  // namespace korvex
