/*
 * Checks the text helpers: numbers to text and back, rounding, substrings and searches counted
 * from 1, splitting, wrapping, trimming, upper case and hex pairs. Most tests walk a table of
 * inputs with their expected results, and calls that must fail go through error_of, which turns
 * the raised run-time error into a number to compare. The tables lean towards the edges, such as
 * empty text, the ends of the integer range and positions past the end.
 */
#include "forms/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/errors.h"
#include "forms/core/text_wrap.h"
#include "tests/support/error_of.h"

namespace forms {
namespace {

// The run-time error number a call raises, 0 when it returns.
using korvex_test::error_of;

// The first place belongs to the sign, so a value that is not negative starts with a blank. The
// smallest value has no positive counterpart in 64 bits, so negating it before printing its digits
// would overflow.
TEST(Text, DecimalTextOfWholeNumbers) {
  struct Case { std::int64_t value; const char* text; };
  const Case cases[] = {
      {0, " 0"}, {-5, "-5"}, {1000, " 1000"},
      {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimal_text(c.value), c.text) << c.value;
}

// Negative values show their 32-bit two's complement pattern. In octal that takes eleven digits,
// ten of three bits and a leading one of two, which is why -1 starts with 3.
TEST(Text, HexAndOctalText) {
  struct Case { std::int32_t value; const char* hex; const char* octal; };
  const Case cases[] = {
      {0, "0", "0"}, {255, "FF", "377"}, {-1, "FFFFFFFF", "37777777777"},
      {std::numeric_limits<std::int32_t>::min(), "80000000", "20000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex_text(c.value), c.hex) << c.value;
    EXPECT_EQ(octal_text(c.value), c.octal) << c.value;
  }
}

// The longest usable start of the text counts and the rest is ignored, so an exponent without
// digits is dropped and "1E+" is 1. Blanks, tabs and line feeds may come first, but a carriage
// return stops the reading at once. D works as an exponent letter like E, and &HFFFFFFFF fills 32
// bits and so reads as -1.
TEST(Text, TextToNumberReadsUpToTheFirstUnusableCharacter) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"  ", 0}, {"\r5", 0},
      {" 1000", 1000}, {"\t\n 7", 7}, {"-3.5", -3.5}, {"+2", 2}, {" .05", 0.05},
      {"12ab", 12}, {"1 2", 1}, {"3.x", 3}, {"1.2.3", 1.2},
      {"1.5E3", 1500}, {"2d-2", 0.02}, {" 1.234568E+07", 12345680}, {"1E", 1}, {"1E+", 1},
      {"1Ex", 1}, {"1e-400", 0},
      {"&H1F", 31}, {"&O17", 15}, {"&HFFFFFFFF", -1}, {"&H1G", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(text_to_number(c.text), c.value) << '"' << c.text << '"';
  // Compared exactly, because EXPECT_DOUBLE_EQ would also accept the largest finite double as
  // infinity.
  EXPECT_EQ(text_to_number("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(text_to_number("-1e400"), -std::numeric_limits<double>::infinity());
}

TEST(Text, HexDigitsInEitherCaseAndNothingElse) {
  const std::string digits = "0123456789abcdefABCDEF";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The capitals start at index 16, six places after the small letters: 'A' gives 16 - 6 = 10.
    EXPECT_EQ(hex_digit_value(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6) << digits[i];
  }
  // The first six are the direct neighbours of the three digit ranges, where a comparison off by
  // one would show.
  for (const char c : {'/', ':', '@', 'G', '`', 'g', ' ', 'x', '\0', '\xFF'}) EXPECT_EQ(hex_digit_value(c), -1) << int{c};
}

// 0.49999999999999994 is the largest double below one half: adding 0.5 and rounding down would
// give 1, as the sum itself rounds up.
TEST(Text, RoundToWholeTakesHalvesToEven) {
  struct Case { double value; std::int64_t whole; };
  const Case cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4, 2}, {2.6, 3}, {-0.5, 0},
      {0.49999999999999994, 0}, {-0x1p63, std::numeric_limits<std::int64_t>::min()},
      {0x1p62, std::int64_t{1} << 62},
  };
  for (const Case& c : cases) EXPECT_EQ(round_to_whole(c.value), c.whole) << c.value;

  // 2^63 is one more than the largest 64-bit integer, and the second value is the next double
  // below -2^63, which itself still fits.
  const double rejected[] = {0x1p63, -0x1.0000000000001p63, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  for (double value : rejected) EXPECT_EQ(error_of([&] { round_to_whole(value); }), kIllegalFunctionCall) << value;
}

// Bytes above 127 must come out as positive codes even where char is signed. Empty text is an
// error for char_code but a blank for one_byte_field.
TEST(Text, CharacterCodes) {
  EXPECT_EQ(char_code("AB"), 65);
  EXPECT_EQ(char_code("\xFF"), 255);
  EXPECT_EQ(one_byte_field("xyz"), 'x');
  EXPECT_EQ(one_byte_field("\x82"), 0x82);
  EXPECT_EQ(one_byte_field(""), ' ');

  EXPECT_EQ(error_of([] { char_code(""); }), kIllegalFunctionCall) << "char_code(\"\")";
}

TEST(Text, Substrings) {
  // Marks the cases that call substring without a length. A real length of -1 is an error, checked
  // further down.
  constexpr std::int64_t kRest = -1;
  struct Case { const char* text; std::int64_t start, length; const char* part; };
  // Positions count from 1, and a start past the end gives empty text. With the largest 64-bit
  // value as start or length, adding the two would overflow.
  const Case cases[] = {
      {"HELLO", 1, 2, "HE"}, {"HELLO", 4, 10, "LO"}, {"HELLO", 5, 1, "O"}, {"HELLO", 6, 1, ""},
      {"HELLO", 2, 0, ""}, {"", 1, 1, ""}, {"HELLO", 3, kRest, "LLO"}, {"HELLO", 99, kRest, ""},
      {"HELLO", std::numeric_limits<std::int64_t>::max(), 1, ""},
      {"HELLO", 2, std::numeric_limits<std::int64_t>::max(), "ELLO"},
  };
  for (const Case& c : cases) {
    const std::string part = c.length == kRest ? substring(c.text, c.start) : substring(c.text, c.start, c.length);
    EXPECT_EQ(part, c.part) << c.text << " from " << c.start << " length " << c.length;
  }

  EXPECT_EQ(error_of([] { substring("HELLO", 0, 1); }), kIllegalFunctionCall) << "start 0";
  EXPECT_EQ(error_of([] { substring("HELLO", 1, -1); }), kIllegalFunctionCall) << "length -1";
  EXPECT_EQ(error_of([] { substring("", 0); }), kIllegalFunctionCall) << "start 0, no length";
}

// The result is a position counted from 1, or 0 when nothing is found. An empty needle is found at
// the start position itself, provided that lies within the haystack: 2 in "ABC" works, 4 does not.
TEST(Text, FindText) {
  struct Case { const char* haystack; const char* needle; std::int64_t start, position; };
  const Case cases[] = {
      {"ABCABC", "BC", 1, 2}, {"ABCABC", "BC", 3, 5}, {"ABCABC", "X", 1, 0}, {"ABCABC", "BC", 6, 0},
      {"ABCABC", "BC", 7, 0}, {"ABC", "", 2, 2}, {"ABC", "", 4, 0}, {"", "", 1, 0},
      {"ABC", "ABCD", 1, 0}, {"abc", "B", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_text(c.haystack, c.needle, c.start), c.position)
        << '"' << c.needle << "\" in \"" << c.haystack << "\" from " << c.start;
  }
  EXPECT_EQ(error_of([] { find_text("ABC", "A", 0); }), kIllegalFunctionCall) << "start 0";
}

// Each character of the second argument is a separator by itself, and n separators give n + 1
// parts, empty ones included.
TEST(Text, SplitTextKeepsEveryPartBetweenSeparators) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(split_text("A;;B", ";"), (Parts{"A", "", "B"}));
  EXPECT_EQ(split_text("", ";"), (Parts{""}));
  EXPECT_EQ(split_text(";", ";"), (Parts{"", ""}));
  EXPECT_EQ(split_text("C:\\A/B\\", "\\/"), (Parts{"C:", "A", "B", ""}));
}

// The blank at a break is dropped. "ab cdefgh" at width 5 breaks after "ab", and as "cdefgh" has
// no blank, it is cut after five characters. Width 0 means no wrapping.
TEST(Text, WrapAtBlanksBreaksAtTheLastBlankThatFits) {
  using Rows = std::vector<std::string>;
  EXPECT_EQ(wrap_at_blanks("ab cd", 5), (Rows{"ab cd"}));
  EXPECT_EQ(wrap_at_blanks("ab cd ef", 5), (Rows{"ab cd", "ef"})) << "a blank right after the width";
  EXPECT_EQ(wrap_at_blanks("ab cdefgh", 5), (Rows{"ab", "cdefg", "h"}));
  EXPECT_EQ(wrap_at_blanks(" abcdefg", 5), (Rows{" abcd", "efg"})) << "a leading blank does not count";
  EXPECT_EQ(wrap_at_blanks("abc", 0), (Rows{"abc"}));
}

TEST(Text, UpperCaseAndTrimmingTouchOnlyTheirBytes) {
  EXPECT_EQ(upper_case("abc xyz 09\x82\x87\xE1"), "ABC XYZ 09\x90\x80\xE1");
  EXPECT_EQ(ascii_upper_case("abc xyz 09\x82\x87\xE1"), "ABC XYZ 09\x82\x87\xE1") << "names compare in ASCII";
  EXPECT_EQ(trim_leading_blanks("  a b  "), "a b  ");
  EXPECT_EQ(trim_trailing_blanks("  a b  "), "  a b");
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
  // Only blanks are trimmed, so the tabs at both ends also protect the blanks inside them.
  EXPECT_EQ(trim_blanks("\t a \t"), "\t a \t");
  EXPECT_EQ(trim_blanks("   "), "");
}

TEST(HexPairs, DigitPairsWithSeparatorsBetweenThemAreBytes) {
  const struct {
    std::string text;
    // A std::string, as an expected value may hold a zero byte, at which a plain C string would
    // end.
    std::string bytes;
  } accepted[] = {
      {"4D 5A 90 00", "\x4D\x5A\x90" + std::string(1, '\0')},
      {"4d5a9000", "\x4D\x5A\x90" + std::string(1, '\0')},
      {" ff\r\n\t0A\n", "\xFF\x0A"},
  };
  for (const auto& c : accepted) {
    EXPECT_EQ(bytes_of_hex_pairs(c.text, " \t\r\n"), c.bytes) << testing::PrintToString(c.text);
  }
  // Refused as a whole: no digits at all, an odd count, a separator inside a pair, or a character
  // that is neither digit nor separator.
  for (const char* refused : {"", " \r\n", "4D5", "4 D", "4G", "hello", "0x41", "4D-5A"}) {
    EXPECT_EQ(bytes_of_hex_pairs(refused, " \t\r\n"), std::nullopt) << testing::PrintToString(refused);
  }
}

}  // namespace
}  // namespace forms
