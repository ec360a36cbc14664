#include "forms/terminal/terminal_cells.h"

#include <array>

#include "forms/core/cp850.h"
#include "forms/core/screen.h"

namespace forms {
namespace {

// The palette counts blue, green, cyan, red, ...; the terminal's colours run red, green,
// yellow, blue, ...: the blue and red bits are swapped.
constexpr std::array<short, 8> kCursesColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Pair numbers run over background then foreground, the foreground counted from light
// grey (fore ^ 7), so that light grey on black falls on pair 0, whose colours are fixed to
// exactly those; n x n pairs then hold every combination.
short pair_number(std::uint8_t fore, std::uint8_t back, int colours) {
  return static_cast<short>(back * colours + (fore ^ kLightGrey));
}

bool is_light_background(std::uint8_t back) { return back == kLightGrey || back > kDarkGrey; }

}  // namespace

char32_t shown_glyph(std::uint8_t byte, bool utf8) {
  return utf8 ? glyph_of(byte) : static_cast<char32_t>(ascii_glyph_of(byte));
}

ColourMode colour_mode_for(bool has_colours, int colours, int colour_pairs) {
  if (!has_colours) return ColourMode::kNone;
  if (colours >= 16 && colour_pairs >= 256) return ColourMode::kSixteen;
  if (colours >= 8 && colour_pairs >= 64) return ColourMode::kEight;
  return ColourMode::kNone;
}

short curses_colour(std::uint8_t palette_colour) {
  return static_cast<short>(kCursesColour[palette_colour & 7] + (palette_colour & 8));
}

CellStyle style_of(std::uint8_t fore, std::uint8_t back, ColourMode mode) {
  fore &= 15;
  back &= 15;
  switch (mode) {
    case ColourMode::kSixteen: return {pair_number(fore, back, 16), false, false};
    case ColourMode::kEight:
      return {pair_number(fore & 7, back & 7, 8), fore >= kDarkGrey, false};
    case ColourMode::kNone: break;
  }
  const bool reverse = is_light_background(back);
  return {0, !reverse && fore >= kDarkGrey, reverse};
}

std::vector<ColourPair> colour_pairs(ColourMode mode) {
  const int colours = mode == ColourMode::kSixteen ? 16 : mode == ColourMode::kEight ? 8 : 0;
  std::vector<ColourPair> pairs;
  for (int back = 0; back < colours; ++back) {
    for (int fore = 0; fore < colours; ++fore) {
      const auto f = static_cast<std::uint8_t>(fore);
      const auto b = static_cast<std::uint8_t>(back);
      const short pair = pair_number(f, b, colours);
      if (pair != 0) pairs.push_back({pair, curses_colour(f), curses_colour(b)});
    }
  }
  return pairs;
}

}  // namespace forms
