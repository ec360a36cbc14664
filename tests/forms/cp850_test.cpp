#include "forms/core/cp850.h"

#include <gtest/gtest.h>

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
