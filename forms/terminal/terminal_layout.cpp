/*
 * Decides where the virtual screen stands on the terminal, and breaks the notice shown when it
 * does not fit into rows.
 */
#include "forms/terminal/terminal_layout.h"

#include <algorithm>

#include "forms/core/text_wrap.h"

namespace forms {

TerminalLayout layout_for(int terminal_rows, int terminal_columns, int screen_rows, int screen_columns) {
  // A screen smaller than the minimum asks for no more than its own size.
  const int needed_rows = std::min(kMinimumTerminalRows, screen_rows);
  const int needed_columns = std::min(kMinimumTerminalColumns, screen_columns);
  if (terminal_rows < needed_rows || terminal_columns < needed_columns) return {};
  TerminalLayout layout;
  layout.fits = true;
  layout.rows = std::min(terminal_rows, screen_rows);
  layout.columns = std::min(terminal_columns, screen_columns);
  // Odd space goes below and to the right: a 25 x 80 screen on 40 x 100 gets top 7 and left 10.
  layout.top = (terminal_rows - layout.rows) / 2;
  layout.left = (terminal_columns - layout.columns) / 2;
  return layout;
}

std::vector<std::string> too_small_notice_rows(int columns) {
  constexpr char kJoin = '\x01';  // a blank the rows may not break at
  std::string text(kTooSmallNotice);
  const std::size_t size_at = text.rfind("80 x 24");
  // Offsets 2 and 4 are the blanks around the "x", so the notice must keep the text "80 x 24". One
  // character replaces one, which leaves the row widths unchanged.
  text[size_at + 2] = text[size_at + 4] = kJoin;
  std::vector<std::string> rows;
  for (std::string row : wrap_at_blanks(text, columns)) {
    std::replace(row.begin(), row.end(), kJoin, ' ');
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace forms
