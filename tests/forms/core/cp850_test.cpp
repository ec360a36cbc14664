#include "forms/core/cp850.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace forms {
namespace {

TEST(Cp850, GlyphsRoundTripThroughUtf8) {
  // 0x14 and 0x15 draw the same pilcrow and section sign as 0xF4 and 0xF5, which win.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 0x14 || byte == 0x15) continue;
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(cp850_from_utf8(utf8_from_cp850(one)), one) << "byte " << byte;
  }
}

TEST(Cp850, ByteZeroIsDrawnBlankAndControlCodesAsSymbols) {
  EXPECT_EQ(glyph_of(0x00), U' ');
  EXPECT_EQ(glyph_of(0x01), U'\u263A');
  EXPECT_EQ(glyph_of(0x0A), U'\u25D9');
  EXPECT_EQ(glyph_of(0x1B), U'\u2190');
  EXPECT_EQ(glyph_of(0x7F), U'\u2302');
  EXPECT_EQ(glyph_of(0xFF), U'\u00A0');
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_GE(glyph_of(static_cast<std::uint8_t>(byte)), U' ') << "byte " << byte;
    const char ascii = ascii_glyph_of(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << "byte " << byte;
  }
}

// Byte 0xF0 was drawn as U+00AD, the soft hyphen, which many terminals draw with no width
// or not at all, so that the rest of the row moved left by one cell.
TEST(Cp850, EveryByteIsDrawnAsOneVisibleCell) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Range {
    char32_t first, last;
  };
  // Format characters and combining marks: no cell of their own, or drawn on the cell before.
  const Range invisible[] = {{0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                             {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF},
                             {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}};
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = glyph_of(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(::wcwidth(static_cast<wchar_t>(glyph)), 1) << "byte " << byte;
    for (const Range& range : invisible) {
      EXPECT_FALSE(glyph >= range.first && glyph <= range.last) << "byte " << byte << " draws U+" << std::hex
                                                                 << static_cast<unsigned>(glyph);
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  // The byte still stands for its own character in names and typed text.
  EXPECT_EQ(glyph_of(0xF0), U'-');
  EXPECT_EQ(character_of(0xF0), U'\u00AD');
  EXPECT_EQ(cp850_from_utf8("\u00AD"), "\xF0");
  EXPECT_EQ(utf8_from_cp850("\xF0"), "\u00AD");
}

TEST(Cp850, UpperCaseCoversAccentedLetters) {
  struct Case { std::uint8_t lower, upper; };
  const Case cases[] = {{'a', 'A'}, {'z', 'Z'}, {0x82, 0x90} /* e acute */, {0x87, 0x80} /* c cedilla */,
                        {0xA4, 0xA5} /* n tilde */, {0x94, 0x99} /* o umlaut */, {0xEC, 0xED} /* y acute */};
  for (const Case& c : cases) EXPECT_EQ(upper_case_byte(c.lower), c.upper) << int(c.lower);
  const std::uint8_t unchanged[] = {'A', '1', ' ', 0xE1 /* sharp s */, 0x98 /* y umlaut */, 0xD5 /* dotless i */};
  for (std::uint8_t byte : unchanged) EXPECT_EQ(upper_case_byte(byte), byte) << int(byte);
}

TEST(Cp850, Utf8WithoutACodePage850CharacterBecomesTheReplacement) {
  EXPECT_EQ(cp850_from_utf8("a\u20ACb"), "a?b");     // the euro sign
  EXPECT_EQ(cp850_from_utf8("x\xFFy"), "x?y");        // not UTF-8 at all
  EXPECT_EQ(cp850_from_utf8("\xC3\xA9"), "\x82");     // e acute
  EXPECT_EQ(cp850_from_utf8("\xE2\x82", '#'), "##");  // truncated sequence
}

}  // namespace
}  // namespace forms
