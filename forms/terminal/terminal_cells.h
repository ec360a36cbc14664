#pragma once

#include <cstdint>
#include <vector>

// How one cell of the virtual screen looks on a terminal: the glyph drawn for its byte and
// the colour pair and attributes for its two palette colours.
namespace forms {

// The glyph drawn for a byte: its code page 850 glyph on a UTF-8 terminal, else an ASCII
// stand-in. Never a control character.
char32_t shown_glyph(std::uint8_t byte, bool utf8);

enum class ColourMode : std::uint8_t {
  kSixteen,  // every foreground and background of the palette
  kEight,    // bright foregrounds as bold normal ones, bright backgrounds as normal ones
  kNone,     // no colours: light backgrounds in reverse video, bright foregrounds bold
};

ColourMode colour_mode_for(bool has_colours, int colours, int colour_pairs);

// The terminal library's colour number for a palette colour (0-15); bright ones add 8.
short curses_colour(std::uint8_t palette_colour);

struct CellStyle {
  short pair = 0;  // the colour pair; 0 is the library's fixed light grey on black
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle style_of(std::uint8_t fore, std::uint8_t back, ColourMode mode);

// The colour pairs a mode needs set up (all but pair 0, which is fixed).
struct ColourPair {
  short pair;
  short fore;  // library colour numbers
  short back;
};
std::vector<ColourPair> colour_pairs(ColourMode mode);

}  // namespace forms
