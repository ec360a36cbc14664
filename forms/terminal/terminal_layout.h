#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the virtual screen stands on a terminal of a given size.
namespace forms {

// The smallest terminal that shows the virtual screen: all but its bottom (banner) row.
inline constexpr int kMinimumTerminalRows = 24;
inline constexpr int kMinimumTerminalColumns = 80;

inline constexpr std::string_view kTooSmallNotice = "KORVEX needs a terminal of at least 80 x 24";

// The notice as rows of at most `columns` characters, broken at its blanks but never inside
// "80 x 24" (unless that alone is too wide).
std::vector<std::string> too_small_notice_rows(int columns);

struct TerminalLayout {
  bool fits = false;  // false: the terminal is too small and shows the notice instead
  int top = 0;        // terminal cell of the virtual screen's top-left cell
  int left = 0;
  int rows = 0;       // how much of the virtual screen is shown, from its top-left cell
  int columns = 0;
  bool operator==(const TerminalLayout&) const = default;
};

// A larger terminal centres the virtual screen; a smaller one, down to the minimum, shows
// the top-left part that fits.
TerminalLayout layout_for(int terminal_rows, int terminal_columns, int screen_rows, int screen_columns);

}  // namespace forms
