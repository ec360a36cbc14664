/*
 * Checks the functions that decide what a terminal shows, called directly with plain values and
 * without opening a terminal. The first tests cover where the 25 x 80 screen stands in a terminal
 * of a given size and how the notice for one too small is broken into rows. The others cover how a
 * cell's byte becomes a glyph and how its two colours become a look, which depends on the colour
 * mode.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "forms/core/cp850.h"
#include "forms/core/screen.h"
#include "forms/terminal/terminal_layout.h"
#include "forms/terminal/terminal_output.h"

namespace forms {
namespace {

TEST(TerminalLayout, CentresInALargerTerminalAndCutsTheBottomInASmallerOne) {
  struct Case {
    int rows, columns;
    TerminalLayout expected;
  };
  // The offset is half of what is to spare, rounded down: 40 x 100 gives (40 - 25) / 2 = 7 and
  // (100 - 80) / 2 = 10, while the single spare row and column of 26 x 81 give 0. One missing row
  // is accepted, two are not, and no column may be missing.
  const Case cases[] = {
      {25, 80, {true, 0, 0, 25, 80}},
      {40, 100, {true, 7, 10, 25, 80}},
      {26, 81, {true, 0, 0, 25, 80}},
      {24, 80, {true, 0, 0, 24, 80}},   // only the banner row is lost
      {24, 120, {true, 0, 20, 24, 80}},
      {30, 79, {}},                      // too narrow: the notice
      {23, 80, {}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_for(c.rows, c.columns, 25, 80), c.expected) << c.rows << " x " << c.columns;
  }
}

// The notice was cut at 40 columns ("... at least 80 x").
TEST(TerminalLayout, TheNoticeBreaksAtItsBlanksButKeepsTheSizeTogether) {
  using Rows = std::vector<std::string>;
  // At 40 columns "80" alone would still fit after the 35 characters of the first row, but "80 x
  // 24" would need 43, so the whole size moves down. At 20 columns "terminal of at least" fills
  // its row exactly.
  const struct {
    int columns;
    Rows rows;
  } cases[] = {
      {79, {"KORVEX needs a terminal of at least 80 x 24"}},
      {40, {"KORVEX needs a terminal of at least", "80 x 24"}},
      {25, {"KORVEX needs a terminal", "of at least 80 x 24"}},
      {20, {"KORVEX needs a", "terminal of at least", "80 x 24"}},
  };
  for (const auto& c : cases) EXPECT_EQ(too_small_notice_rows(c.columns), c.rows) << c.columns;
}

TEST(TerminalCells, GlyphsAreCodePage850OnUtf8AndAsciiOtherwise) {
  EXPECT_EQ(shown_glyph(0x41, true), U'A');
  EXPECT_EQ(shown_glyph(0xC9, true), U'\u2554');
  EXPECT_EQ(shown_glyph(0x00, true), U' ');
  // Goes through all byte values, so that none can come out as an ASCII control code or DEL and
  // upset the terminal.
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    EXPECT_GE(shown_glyph(b, true), U' ') << byte;
    EXPECT_NE(shown_glyph(b, true), U'\u007F') << byte;
    EXPECT_EQ(shown_glyph(b, false), static_cast<char32_t>(ascii_glyph_of(b))) << byte;
  }
}

TEST(TerminalCells, PaletteColoursMapToTheTerminalsOrder) {
  // The two orders swap the bits for blue and red: 1 becomes 4, 3 becomes 6, and 0, 2, 5 and 7
  // stay. Bright colours add 8 on both sides, so 9 becomes 12.
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(terminal_colour(static_cast<std::uint8_t>(colour)), expected[colour]) << colour;
  }
}

// Every combination of a mode's colours gets a look of its own, in the terminal's colour
// numbers.
void expect_looks_tell_every_combination_apart(ColourMode mode, int colours) {
  std::set<std::pair<short, short>> used;
  for (int fore = 0; fore < colours; ++fore) {
    for (int back = 0; back < colours; ++back) {
      const CellLook look = look_of(static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back), mode);
      // The second member is false when the pair was already in the set, so two combinations with
      // the same look fail here.
      EXPECT_TRUE(used.insert({look.fore, look.back}).second) << fore << " on " << back;
      EXPECT_EQ(look.fore, terminal_colour(static_cast<std::uint8_t>(fore))) << fore << " on " << back;
      EXPECT_EQ(look.back, terminal_colour(static_cast<std::uint8_t>(back))) << fore << " on " << back;
    }
  }
}

TEST(TerminalCells, SixteenColoursUseEveryForegroundAndBackground) {
  expect_looks_tell_every_combination_apart(ColourMode::kSixteen, 16);
  EXPECT_FALSE(look_of(kYellow, kRed, ColourMode::kSixteen).bold);
}

TEST(TerminalCells, EightColoursShowBrightForegroundsBoldAndBrightBackgroundsNormal) {
  // Only the eight dark colours are tried, since a bright one shares its number with a dark one in
  // this mode. Yellow is therefore brown with bold, and a bright background looks the same as its
  // dark one.
  expect_looks_tell_every_combination_apart(ColourMode::kEight, 8);
  const CellLook brown = look_of(kBrown, kRed, ColourMode::kEight);
  EXPECT_EQ(look_of(kYellow, kRed, ColourMode::kEight), (CellLook{brown.fore, brown.back, true, false}));
  EXPECT_EQ(look_of(kBlack, kBrightCyan, ColourMode::kEight), look_of(kBlack, kCyan, ColourMode::kEight));
}

TEST(TerminalCells, WithoutColoursLightBackgroundsAreReversed) {
  // Both colour numbers are -1 in this mode, so only bold and reverse can tell cells apart. Light
  // grey and white backgrounds are reversed; blue and dark grey ones are not.
  EXPECT_EQ(look_of(kLightGrey, kBlack, ColourMode::kNone), (CellLook{-1, -1, false, false}));
  EXPECT_EQ(look_of(kBlack, kLightGrey, ColourMode::kNone), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(look_of(kBlack, kWhite, ColourMode::kNone), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(look_of(kWhite, kBlue, ColourMode::kNone), (CellLook{-1, -1, true, false}));
  EXPECT_EQ(look_of(kLightGrey, kDarkGrey, ColourMode::kNone), (CellLook{-1, -1, false, false}));
}

}  // namespace
}  // namespace forms
